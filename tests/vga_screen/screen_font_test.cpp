#include "vga_screen/screen_font.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp850.h"
#include "platform/vga_fonts.h"

namespace tavorin {
namespace {

std::uint16_t row_of(std::uint8_t code, int y) {
  return screen_font()[code][static_cast<std::size_t>(y)];
}

TEST(ScreenFont, LettersKeepTheRomGlyphWithABlankNinthColumn) {
  const auto rom = glyph_rows(kVgaFont8x16, 'A');
  for (int y = 0; y < kCellHeightPx; ++y) {
    EXPECT_EQ(row_of('A', y), rom[static_cast<std::size_t>(y)] << 1) << "row " << y;
  }
}

TEST(ScreenFont, LineDrawingRangeRepeatsTheEighthColumn) {
  // Horizontal lines join across cells: the middle row of a horizontal bar is all nine pixels.
  EXPECT_EQ(row_of(0xC4, 7), 0x1FF);  // ─
  EXPECT_EQ(row_of(0xCD, 5), 0x1FF);  // ═
  // Just outside the range the ninth column stays blank, whatever the eighth holds.
  EXPECT_EQ(row_of(0xB0, 0) & 1, 0);  // ░
  EXPECT_EQ(row_of(0xBF, 7), 0x1F0);  // ┐ stops at its stroke
  // Full block: eight columns plus the repeated ninth.
  EXPECT_EQ(row_of(0xDB, 0), 0x1FF);
}

TEST(ScreenFont, CodePage850LettersReplaceTheRomOnes) {
  // ã at 0xC6, where code page 437 has a line-drawing piece.
  const std::array<std::uint8_t, 16> a_tilde = {0x00, 0x00, 0x76, 0xDC, 0x00, 0x78, 0x0C, 0x7C,
                                                0xCC, 0xCC, 0xCC, 0x76, 0x00, 0x00, 0x00, 0x00};
  for (int y = 0; y < kCellHeightPx; ++y) {
    EXPECT_EQ(row_of(0xC6, y), a_tilde[static_cast<std::size_t>(y)] << 1) << "row " << y;
  }
}

TEST(ScreenFont, EveryCodePage850OnlyGlyphIsItsOwnAndDrawn) {
  std::set<int> codes;
  for (const Cp850Glyph& glyph : kCp850OnlyGlyphs) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{glyph.code});
    EXPECT_TRUE(codes.insert(glyph.code).second) << "listed twice";
    EXPECT_GE(glyph.code, 0x80);
    const auto rom = glyph_rows(kVgaFont8x16, glyph.code);
    EXPECT_FALSE(std::equal(rom.begin(), rom.end(), glyph.rows.begin())) << "same as the ROM's";
    bool inked = false;
    for (const std::uint8_t row : glyph.rows) {
      inked = inked || row != 0;
    }
    EXPECT_TRUE(inked) << "blank glyph";
  }
  // Every letter Portuguese needs in capitals is among them or in the ROM's page.
  for (const char32_t letter : {U'Á', U'À', U'Â', U'Ã', U'Ê', U'Í', U'Ó', U'Ô', U'Õ', U'Ú'}) {
    const std::optional<std::uint8_t> byte = unicode_to_cp850(letter);
    ASSERT_TRUE(byte.has_value());
    EXPECT_TRUE(codes.contains(*byte)) << "U+" << std::hex << static_cast<int>(letter);
  }
}

}  // namespace
}  // namespace tavorin
