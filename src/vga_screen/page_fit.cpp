/*
 * Weighs the largest whole multiple of the monitor picture against the largest 4:3 area and picks
 * one by area covered.
 */
#include "vga_screen/page_fit.h"

#include <algorithm>

#include "vga_screen/screen_renderer.h"

namespace tavorin {

Rect page_canvas_rect(int width, int height) {
  const Rect largest = fit_four_by_three(width, height, 1.0);
  const int factor = std::min(width / kMonitorWidthPx, height / kMonitorHeightPx);
  if (factor < 1) {
    // Leaving here also keeps an empty area from reaching the division below.
    return largest;
  }
  const Rect whole{(width - factor * kMonitorWidthPx) / 2, (height - factor * kMonitorHeightPx) / 2,
                   factor * kMonitorWidthPx, factor * kMonitorHeightPx};
  const double share = static_cast<double>(whole.width) * whole.height /
                       (static_cast<double>(largest.width) * largest.height);
  // For 1366x768, 720x540 covers about 49 % of 1024x768, so `largest` wins.
  return share >= kWholeMultipleShare ? whole : largest;
}

}  // namespace tavorin
