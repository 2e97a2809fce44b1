/*
 * Draws boxes, shadows and windows on an in-memory console, then reads characters and attributes
 * back cell by cell. Each drawing test sets a starting colour first, so that untouched cells and
 * the console's current colour can be told from what the call painted. The shadow and window tests
 * share a helper that turns the cells of attribute 8 into strips, which works only while the
 * background uses another attribute.
 */
#include <gtest/gtest.h>

#include "program/program_state.h"
#include "screenkit/box3d.h"
#include "screenkit/boxwork.h"
#include "screenkit/centertext.h"
#include "screenkit/shadow.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

// An attribute byte holds the background in its high nibble and the foreground in its low one:
// 0x19 is bright blue (9) on blue (1).
constexpr std::uint8_t kBrightBlueOnBlue = 0x19;
constexpr std::uint8_t kBlackOnBlue = 0x10;

TEST(Box3D, FirstColourForTopAndLeftSecondForBottomAndRight) {
  HeadlessConsole h;
  h.console.set_color("w/n");
  // Seven characters fill columns 3 to 9, the whole inside of a box whose edges stand at columns 2
  // and 10.
  h.console.write_at(11, 3, "1234567");
  BOX3D(h.console, 10, 2, 12, 10, "b+/b", "n/b");
  EXPECT_EQ(h.text(10, 2, 10), "┌───────┐");
  EXPECT_EQ(h.text(11, 2, 10), "│1234567│");
  EXPECT_EQ(h.text(12, 2, 10), "└───────┘");
  for (int column = 2; column <= 9; ++column) {
    EXPECT_EQ(h.attr(10, column), kBrightBlueOnBlue) << column;
    // The bottom edge is checked one column further right, 3 to 10, because the bottom-left corner
    // takes the first colour.
    EXPECT_EQ(h.attr(12, column + 1), kBlackOnBlue) << column;
  }
  EXPECT_EQ(h.attr(10, 10), kBlackOnBlue);      // top-right corner
  EXPECT_EQ(h.attr(12, 2), kBrightBlueOnBlue);  // bottom-left corner
  EXPECT_EQ(h.attr(11, 2), kBrightBlueOnBlue);
  EXPECT_EQ(h.attr(11, 10), kBlackOnBlue);
  EXPECT_EQ(h.attr(11, 5), 0x07);  // the inside keeps what was there
  EXPECT_EQ(h.console.color().standard, 0x07);
}

TEST(CenterText, Columns) {
  EXPECT_EQ(centred_column(80), 0);
  // An odd remainder rounds down: (80 - 1) / 2 gives 39.
  EXPECT_EQ(centred_column(1), 39);
  EXPECT_EQ(centred_column(39), 20);
  EXPECT_EQ(centred_column(29), 25);
  EXPECT_EQ(centred_column(40), 20);
}

TEST(Replattr, SetsEveryAttributeAndKeepsCharacters) {
  // The image alternates character and attribute bytes, so 'A' carries 0x1F and 'B' carries 0x4E.
  const std::string image{'A', '\x1F', 'B', '\x4E'};
  EXPECT_EQ(REPLATTR(image, 8), (std::string{'A', '\x08', 'B', '\x08'}));
  EXPECT_EQ(REPLATTR("", 8), "");
  // Only the low byte of the attribute is kept: 0x1FF becomes 0xFF.
  EXPECT_EQ(REPLATTR(image, 0x1FF), (std::string{'A', '\xFF', 'B', '\xFF'}));
}

// Which cells of the screen a shadow darkened (attribute 8), as "row:first-last" strips.
std::vector<std::string> shaded_strips(const HeadlessConsole& h) {
  std::vector<std::string> strips;
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (h.attr(row, column) != 8) {
        continue;
      }
      const int first = column;
      // Moves the outer loop's own column to the last shaded cell, so a run yields one strip. The
      // bound is tested before the next cell is read.
      while (column + 1 < kScreenColumns && h.attr(row, column + 1) == 8) {
        ++column;
      }
      strips.push_back(std::to_string(row) + ":" + std::to_string(first) + "-" +
                       std::to_string(column));
    }
  }
  return strips;
}

TEST(Shadow, StripsAtTheScreenEdges) {
  struct Case {
    int top, left, bottom, right;
    std::vector<std::string> strips;
  };
  // The shadow is two columns wide on the right from top + 1, and one row high below from left +
  // 2. Whatever passes column 79 or row 24 is cut: a right edge at 78 leaves only column 79, and a
  // bottom at 24 leaves no lower strip.
  const Case cases[] = {
      {18, 9, 19, 70, {"19:71-72", "20:11-72"}},
      {20, 9, 21, 78, {"21:79-79", "22:11-79"}},
      {20, 9, 21, 79, {"22:11-79"}},
      {22, 9, 24, 70, {"23:71-72", "24:71-72"}},
      {21, 9, 23, 70, {"22:71-72", "23:71-72", "24:11-72"}},
  };
  for (const Case& c : cases) {
    // A fresh console for each case keeps one shadow out of the next case's strips.
    HeadlessConsole h;
    h.console.set_color("w+/b");
    h.console.clear_screen();
    SHADOW(h.console, c.top, c.left, c.bottom, c.right, 8);
    EXPECT_EQ(shaded_strips(h), c.strips)
        << c.top << "," << c.left << "," << c.bottom << "," << c.right;
  }
}

TEST(Shadow, KeepsCharactersAndDefaultsToTheDisplayKind) {
  HeadlessConsole mono(/*color=*/false);
  mono.console.set_color("w+/b");
  mono.console.write_at(11, 71, "xy");
  // Without an attribute argument, a display without colour gets 7 rather than 8.
  SHADOW(mono.console, 10, 9, 19, 70);
  EXPECT_EQ(mono.text(11, 71, 72), "xy");
  EXPECT_EQ(mono.attr(11, 71), 7);
}

TEST(BoxWork, WarningWindowWithTitleAndShadow) {
  HeadlessConsole h;
  ProgramState state(h.console);
  h.console.set_color("w+/b");
  h.console.clear_screen();
  BOXWORK(state.console, state.colors, 9, 9, 16, 70, kWindowWarning, "Confirmaçäo!"_cp, true);
  // The frame stands one column inside the window: blanks at 9 and 70, corners at 10 and 69, and
  // 58 line characters between them.
  std::string top_edge = " ┌";
  for (int i = 0; i < 58; ++i) {
    top_edge += "─";
  }
  EXPECT_EQ(h.text(9, 9, 70), top_edge + "┐ ");
  EXPECT_EQ(h.text(10, 33, 44), "Confirmaçäo!");
  EXPECT_EQ(h.attr(10, 33), 0x4E);  // title gr+/r
  EXPECT_EQ(h.attr(10, 9), 0x4C);   // margin in the fill colour r+/r
  EXPECT_EQ(h.attr(10, 10), 0x4C);  // lit left edge
  EXPECT_EQ(h.attr(10, 69), 0x40);  // shaded right edge n/r
  EXPECT_EQ(h.attr(16, 30), 0x40);  // shaded bottom edge
  EXPECT_EQ(shaded_strips(h),
            (std::vector<std::string>{"10:71-72", "11:71-72", "12:71-72", "13:71-72", "14:71-72",
                                      "15:71-72", "16:71-72", "17:11-72"}));
  EXPECT_EQ(h.console.color().standard, 0x1F);
}

TEST(BoxWork, OtherKindsDrawEverythingInTheCurrentColour) {
  HeadlessConsole h;
  ProgramState state(h.console);
  h.console.set_color("w+/b");
  h.console.set_cursor(CursorShape::kNormal);
  BOXWORK(state.console, state.colors, 9, 3, 14, 78, 10, "Digite o texto p/ ser transmitido",
          false);
  // Samples both outer columns, their inner neighbours and the middle of the top row.
  for (const int column : {3, 4, 40, 77, 78}) {
    EXPECT_EQ(h.attr(9, column), 0x1F) << column;
  }
  EXPECT_EQ(h.text(10, 24, 56), "Digite o texto p/ ser transmitido");
  EXPECT_EQ(h.console.color().standard, 0x1F);
  EXPECT_EQ(h.console.cursor(), CursorShape::kNormal);
}

}  // namespace
}  // namespace tavorin
