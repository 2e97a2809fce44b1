/*
 * Rewrites the attribute of every cell in a copy of the screen, leaving characters and the
 * caller's grid unchanged.
 */
#include "vga_screen/high_contrast.h"

namespace tavorin {

CellGrid high_contrast(const CellGrid& cells, const std::optional<ScreenRegion>& lit) {
  constexpr std::uint8_t kBlink = 0x80;
  constexpr std::uint8_t kWhiteOnBlack = 0x0F;
  constexpr std::uint8_t kBlackOnWhite = 0x70;
  CellGrid out = cells;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      Cell& cell = out[static_cast<std::size_t>(row * kScreenColumns + column)];
      const bool reversed = lit && lit->contains(row, column);
      // Bit 7 is carried over, so a blinking 0x9E becomes 0x8F, or 0xF0 inside `lit`.
      cell.attr = static_cast<std::uint8_t>((cell.attr & kBlink) |
                                            (reversed ? kBlackOnWhite : kWhiteOnBlack));
    }
  }
  return out;
}

}  // namespace tavorin
