#include "vga_screen/page_fit.h"

#include <gtest/gtest.h>

namespace tavorin {
namespace {

// Each case: the area in device pixels and the canvas. The largest 4:3 area of W x H is
// min(W, 4H/3) x min(H, 3W/4); a whole multiple k x 720x540 is taken when it covers 90 % of it.
TEST(PageCanvas, WholeMultiplesOnlyWhereTheyFillNearlyAllOfTheLargest4By3Area) {
  struct Case {
    int width, height;
    Rect canvas;
  };
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}},
      {750, 560, {15, 10, 720, 540}},      // 720x540 is 93 % of 746x560
      {800, 600, {0, 0, 800, 600}},        // 720x540 is 81 % of 800x600
      {1366, 768, {171, 0, 1024, 768}},    // a laptop: 720x540 would be 49 %
      {1366, 700, {216, 0, 933, 700}},     // the same beside a row of buttons
      {1500, 1100, {30, 10, 1440, 1080}},  // 1440x1080 is 96 % of 1466x1100
      {1400, 1000, {33, 0, 1333, 1000}},
      {2532, 1170, {486, 0, 1560, 1170}},  // a phone on its side, 3 device pixels to a CSS pixel
      {640, 400, {53, 0, 533, 400}},       // smaller than the picture: all of the 4:3 area
      {1170, 2532, {0, 827, 1170, 878}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_canvas_rect(c.width, c.height), c.canvas) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace tavorin
