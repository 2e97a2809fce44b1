/*
 * Draws large letters on a headless console and compares the characters and colours that reach the
 * screen. DISPLAY_ puts one letter in a framed window, BANNER_ writes a word straight over
 * whatever is there. The cells around and inside each glyph are checked too, because a blank that
 * was written and a cell left alone look the same and differ only in colour or in what was there
 * before.
 */
#include "screenkit/big_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp850.h"
#include "training/lesson_student.h"

namespace tavorin {
namespace {

using testing::MainScreen;
using testing::View;

constexpr std::uint8_t kGlyphColor = 0x30;  // n/bg: written by the glyph
constexpr std::uint8_t kWindowFill = 0x3B;  // bg+/bg: left as the window cleared it

// The console must be flushed before the View is taken, since the View reads what has reached the
// screen.
View display(std::string_view shown, MainScreen& m) {
  DISPLAY_(m.state.console, m.state.colors, shown);
  m.h.console.flush();
  return View(m.h);
}

// The glyph's 8 by 8 cells inside the window, with blanks kept so that its position shows.
std::vector<std::string> glyph_area(const View& view) {
  std::vector<std::string> rows;
  for (int row = 11; row <= 18; ++row) {
    rows.push_back(view.text(row, 46, 53));
  }
  return rows;
}

TEST(Display, DrawsTheLetterInItsWindow) {
  MainScreen m;
  // Colour and cursor are set to known values first, so that the checks at the end can tell that
  // DISPLAY_ puts both back.
  m.h.console.set_color("gr+/b,r+/b");
  m.h.console.set_cursor(CursorShape::kNormal);
  const View view = display("A", m);
  const std::vector<std::string> window = {
      " ┌────────────────┐ ",  //
      " │     Letra      │ ",  //
      " │                │ ",  //
      " │      ■■        │ ",  //
      " │     ■■■■       │ ",  //
      " │    ■■  ■■      │ ",  //
      " │    ■■  ■■      │ ",  //
      " │    ■■■■■■      │ ",  //
      " │    ■■  ■■      │ ",  //
      " │    ■■  ■■      │ ",  //
      " │                │ ",  //
      " └────────────────┘ ",
  };
  for (int row = 8; row <= 19; ++row) {
    EXPECT_EQ(view.text(row, 40, 59), window[static_cast<std::size_t>(row - 8)]) << row;
  }
  for (int row = 11; row <= 18; ++row) {
    for (int column = 46; column <= 53; ++column) {
      EXPECT_EQ(view.attr(row, column), kGlyphColor) << row << "," << column;
    }
  }
  EXPECT_EQ(view.attr(9, 47), 0x3E);   // the title in gr+/bg
  EXPECT_EQ(view.attr(10, 60), 0x08);  // the shadow
  EXPECT_EQ(m.h.console.color(), apply_color_string({}, "gr+/b,r+/b"));
  EXPECT_EQ(m.h.console.cursor(), CursorShape::kNormal);
}

TEST(Display, KeepsEveryGlyphWhereTheFontPutsIt) {
  // The rows are not trimmed: a glyph whose pixels start right of its cell stays there, and
  // all 64 cells are written.
  MainScreen m;
  const View dot = display(".", m);
  EXPECT_EQ(glyph_area(dot),
            (std::vector<std::string>{"        ", "        ", "        ", "        ", "        ",
                                      "  ■■    ", "  ■■    ", "        "}));
  // A second console, so that nothing of the first glyph can remain under this one.
  MainScreen m1;
  const View one = display("1", m1);
  EXPECT_EQ(glyph_area(one),
            (std::vector<std::string>{"  ■■    ", " ■■■    ", "  ■■    ", "  ■■    ", "  ■■    ",
                                      "  ■■    ", "■■■■■■  ", "        "}));
  for (const View* view : {&dot, &one}) {
    for (int row = 11; row <= 18; ++row) {
      for (int column = 46; column <= 53; ++column) {
        EXPECT_EQ(view->attr(row, column), kGlyphColor) << row << "," << column;
      }
    }
  }
}

TEST(Display, DrawsTheThreeAccentedLettersByHand) {
  struct Case {
    std::string_view shown;
    std::vector<std::string> rows;  // as written: only these cells take the glyph colour
  };
  const Case cases[] = {
      {"Ç"_cp, {"  ■■■■", " ■■  ■■", "■■", "■■", "■■", " ■■  ■■", " ■■■■■", "■■■"}},
      {"É"_cp, {"   ■■", "■■■■■■", "■■", "■■", "■■■■", "■■", "■■", "■■■■■■"}},
      {"à"_cp, {" ■■", "  ■■■■", "     ■■", "  ■■■■■", " ■■  ■■", "  ■■■ ■■", "", ""}},
  };
  for (const Case& c : cases) {
    MainScreen m;
    const View view = display(c.shown, m);
    for (int i = 0; i < 8; ++i) {
      const std::string& row = c.rows[static_cast<std::size_t>(i)];
      std::size_t cells = 0;
      // A row holds only blanks, of one byte, and `■`, of three bytes in UTF-8, so the step
      // depends on the byte found. " ■■  ■■" is 15 bytes but 7 cells.
      for (std::size_t at = 0; at < row.size(); at += row[at] == ' ' ? 1 : 3) {
        ++cells;
      }
      const std::string blanks(8 - cells, ' ');
      EXPECT_EQ(view.text(11 + i, 46, 53), row + blanks) << c.shown[0] << " row " << 11 + i;
      for (int column = 46; column <= 53; ++column) {
        // Cells past the end of the row keep the window's own colour. With 7 cells, columns 46 to
        // 52 are written and 53 is not; an empty row leaves all eight alone.
        const bool written = column < 46 + static_cast<int>(cells);
        EXPECT_EQ(view.attr(11 + i, column), written ? kGlyphColor : kWindowFill)
            << "row " << 11 + i << " column " << column;
      }
    }
  }
}

TEST(BannerCaption, WritesCaptionsInLargeLettersExactlyOverTheirColumns) {
  struct Case {
    std::string_view word;
    int column;
    int last_column;
  };
  // Each letter takes 8 columns: PROXIMA has 7 letters, so 56 columns, 11 to 66.
  const Case cases[] = {{"PROXIMA", 11, 66}, {"ERRADO", 15, 62}, {"CERTO", 20, 59}};
  for (const Case& c : cases) {
    MainScreen m;
    m.h.console.set_color("w/n");
    m.h.console.clear_screen();
    // Filling the screen with `x` makes a write outside the caption visible, even a blank.
    for (int row = 0; row < kScreenRows; ++row) {
      m.h.console.write_at(row, 0, std::string(kScreenColumns, 'x'));
    }
    m.h.console.set_color("gr+/b");
    BANNER_(m.state.console, 8, c.column, c.word, m.state.colors.CMENSBOX1, "█"_cp);
    EXPECT_EQ(m.h.console.color(), apply_color_string({}, "gr+/b"));
    m.h.console.flush();
    for (int row = 8; row <= 17; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        // The row given to BANNER_ is 8 but the letters fill 9 to 16, so rows 8 and 17 must still
        // hold `x`.
        const bool inside = row >= 9 && row <= 16 && column >= c.column && column <= c.last_column;
        const std::uint8_t ch = m.h.byte(row, column);
        if (inside) {
          // 0xDB is the full block in code page 850. The blanks inside the letters are written
          // too, in the caption's colour.
          EXPECT_TRUE(ch == 0xDB || ch == ' ') << c.word << " " << row << "," << column;
          EXPECT_EQ(m.h.attr(row, column), 0x3F) << c.word << " " << row << "," << column;
        } else {
          EXPECT_EQ(ch, 'x') << c.word << " " << row << "," << column;
        }
      }
    }
  }
}

TEST(BannerCaption, CertoAsTheStudentSeesIt) {
  MainScreen m;
  BANNER_(m.state.console, 8, 20, "CERTO", m.state.colors.CMENSBOX1, "█"_cp);
  m.h.console.flush();
  // Eight rows, two to a source line, each 5 letters of 8 columns; the last is blank.
  const std::vector<std::string> expected = {
      "  ████  ███████ ██████  ██████    ███   ", " ██  ██  ██   █  ██  ██ █ ██ █   ██ ██  ",
      "██       ██ █    ██  ██   ██    ██   ██ ", "██       ████    █████    ██    ██   ██ ",
      "██       ██ █    ██ ██    ██    ██   ██ ", " ██  ██  ██   █  ██  ██   ██     ██ ██  ",
      "  ████  ███████ ███  ██  ████     ███   ", "                                        ",
  };
  for (int row = 9; row <= 16; ++row) {
    EXPECT_EQ(m.h.text(row, 20, 59), expected[static_cast<std::size_t>(row - 9)]) << row;
  }
}

TEST(BannerCaption, TrimsTheTextNotTheRows) {
  MainScreen m;
  BANNER_(m.state.console, 0, 0, "  A ", "w/n", "#");
  MainScreen plain;
  BANNER_(plain.state.console, 0, 0, "A", "w/n", "#");
  for (int row = 1; row <= 8; ++row) {
    // Ten columns are compared, two more than the letter takes, so a letter shifted by the leading
    // blanks would show.
    EXPECT_EQ(m.h.text(row, 0, 9), plain.h.text(row, 0, 9)) << row;
  }
  // The blanks that belong to the glyph's own row stay: the `A` starts at column 2 of its cell.
  EXPECT_EQ(m.h.text(1, 0, 7), "  ##    ");
}

}  // namespace
}  // namespace tavorin
