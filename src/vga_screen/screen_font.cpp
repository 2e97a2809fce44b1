/*
 * Builds the 256 glyphs once, on the first call of screen_font, by widening ROM rows and then the
 * code page's own glyphs to nine bits.
 */
#include "vga_screen/screen_font.h"

#include "platform/vga_fonts.h"

namespace tavorin {
namespace {

GlyphRows widen(int code, std::span<const std::uint8_t> rows) {
  const bool repeats_eighth = code >= 0xC0 && code <= 0xDF;
  GlyphRows wide{};
  for (int y = 0; y < kCellHeightPx; ++y) {
    const auto bits = static_cast<std::uint16_t>(rows[static_cast<std::size_t>(y)] << 1);
    // Bit 1 now holds the eighth pixel and bit 0 the ninth: 0xFF gives 0x1FE, or 0x1FF where the
    // eighth repeats.
    wide[static_cast<std::size_t>(y)] =
        static_cast<std::uint16_t>(bits | (repeats_eighth ? (bits & 0x2) >> 1 : 0));
  }
  return wide;
}

std::array<GlyphRows, 256> build_font() {
  std::array<GlyphRows, 256> font{};
  for (int code = 0; code < 256; ++code) {
    font[static_cast<std::size_t>(code)] =
        widen(code, glyph_rows(kVgaFont8x16, static_cast<std::uint8_t>(code)));
  }
  // Must follow the ROM loop, whose entries it overwrites.
  for (const Cp850Glyph& glyph : kCp850OnlyGlyphs) {
    font[glyph.code] = widen(glyph.code, glyph.rows);
  }
  return font;
}

}  // namespace

const std::array<GlyphRows, 256>& screen_font() {
  static const std::array<GlyphRows, 256> font = build_font();
  return font;
}

}  // namespace tavorin
