/*
 * Compares the rows that BANNER returns with hand-drawn pictures and with each other. A call gives
 * one pixel row of a whole text, eight cells per character, so a full letter takes eight calls
 * with row numbers 1 to 8.
 */
#include "native/banner.h"

#include <gtest/gtest.h>

#include <string>

namespace tavorin {
namespace {

// "▓" as a byte, written as a picture: '#' for a set pixel.
std::string pixels(std::string_view picture) {
  std::string row(picture);
  for (char& cell : row) {
    if (cell == '#') {
      cell = '\xB2';
    }
  }
  return row;
}

TEST(Banner, DrawsTheLetterARowByRow) {
  const char* const rows[] = {
      "  ##    ", " ####   ", "##  ##  ", "##  ##  ",
      "######  ", "##  ##  ", "##  ##  ", "        ",
  };
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(BANNER(n, "A"), pixels(rows[n - 1])) << "row " << n;
  }
}

TEST(Banner, IsEightCellsPerCharacterSideBySide) {
  for (const std::string_view word : {"PROXIMA", "ERRADO", "CERTO", "A", ""}) {
    for (int n = 1; n <= 8; ++n) {
      const std::string row = BANNER(n, word);
      // For the empty word this expects an empty row, and the loop below does not run.
      ASSERT_EQ(row.size(), 8 * word.size()) << word;
      for (std::size_t i = 0; i < word.size(); ++i) {
        EXPECT_EQ(row.substr(8 * i, 8), BANNER(n, word.substr(i, 1))) << word << " row " << n;
      }
    }
  }
}

TEST(Banner, RowNumberIsTakenModuloEight) {
  struct Case {
    int n;
    int same_as;
  };
  // The row used is ((n - 1) mod 8) + 1 with a remainder that is never negative: 0 gives 8, and -1
  // gives 7.
  const Case cases[] = {{9, 1}, {0, 8}, {16, 8}, {-7, 1}, {-1, 7}, {65537, 1}, {65536, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(BANNER(c.n, "RG"), BANNER(c.same_as, "RG")) << "row " << c.n;
  }
}

TEST(Banner, FullAndEmptyFontBytes) {
  // The blank and code 0 have no pixel; the top row of code 8 (the inverse bullet) is 0xFF.
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(BANNER(n, " "), "        ");
    // The explicit length is needed, since a view made from the plain literal would end at the
    // zero byte and be empty.
    EXPECT_EQ(BANNER(n, std::string_view("\0", 1)), "        ");
  }
  EXPECT_EQ(BANNER(1, "\x08"), pixels("########"));
}

TEST(Banner, CodesAboveTheRomFontAreBlank) {
  for (int code = 128; code < 256; ++code) {
    const std::string text(1, static_cast<char>(code));
    for (int n = 1; n <= 8; ++n) {
      ASSERT_EQ(BANNER(n, text), "        ") << code;
    }
  }
}

}  // namespace
}  // namespace tavorin
