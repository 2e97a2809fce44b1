#pragma once
// The text-mode font of the window: the PC's 8x16 ROM font shown in 9-pixel cells, with the
// glyphs of code page 850 where that page differs from the ROM's code page 437.

#include <array>
#include <cstdint>

namespace tavorin {

inline constexpr int kCellWidthPx = 9;
inline constexpr int kCellHeightPx = 16;

// A glyph of 8x16 pixels, one byte per row, bit 7 leftmost.
struct Cp850Glyph {
  std::uint8_t code;
  std::array<std::uint8_t, kCellHeightPx> rows;
};

// The 47 places where code page 850 shows another character than code page 437.
extern const std::array<Cp850Glyph, 47> kCp850OnlyGlyphs;

// One row of a cell: 9 pixels, bit 8 leftmost.
using GlyphRows = std::array<std::uint16_t, kCellHeightPx>;

// The code page 850 font in 9x16 cells. The ninth column is what a VGA adapter makes of an
// 8-pixel font: a copy of the eighth for codes 0xC0-0xDF (the line-drawing range of the ROM's
// page, so that horizontal lines join across cells), blank for every other code.
const std::array<GlyphRows, 256>& screen_font();

}  // namespace tavorin
