#include "vga_screen/high_contrast.h"

#include <gtest/gtest.h>

namespace tavorin {
namespace {

TEST(HighContrast, WhiteOnBlackWithTheLitItemReversedAndBlinkKept) {
  struct Case {
    std::uint8_t attr;
    bool in_lit;
    std::uint8_t shown;
  };
  const Case cases[] = {
      {0x1F, false, 0x0F},  // w+/b
      {0x1C, true, 0x70},   // the lit prompt, r+/b
      {0x3B, false, 0x0F},  // bg+/bg: no colour left to tell apart
      {0x08, false, 0x0F},  // a shadow
      {0xCF, false, 0x8F},  // blinking, on red
      {0x9F, true, 0xF0},   // blinking and lit
      {0x07, false, 0x0F},
  };
  for (const Case& c : cases) {
    CellGrid cells{};
    const int column = c.in_lit ? 12 : 40;
    cells[5 * 80 + column] = Cell{'x', c.attr};
    const CellGrid shown = high_contrast(cells, ScreenRegion{5, 10, 5, 14});
    EXPECT_EQ(shown[5 * 80 + column].attr, c.shown) << int(c.attr);
    EXPECT_EQ(shown[5 * 80 + column].ch, 'x');
  }
  EXPECT_EQ(high_contrast(CellGrid{}, std::nullopt)[5 * 80 + 12].attr, 0x0F);
}

}  // namespace
}  // namespace tavorin
