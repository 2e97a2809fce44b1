/*
 * Follows a tap from a point of the picture to a screen cell, from the cell to a key code, and
 * from that code to the keys which the newest open layer of targets gives for it. The later tests
 * queue tap codes like typed keys and let menus, a key handler, a timed wait and entry fields meet
 * them. A layer answers only while its Layer object lives, so scopes decide what a tap reaches. A
 * tap that meets no target counts as no key.
 */
#include "console/pointer_targets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/field_entry.h"
#include "console/light_bar_menu.h"
#include "platform/key_codes.h"
#include "platform/pointer_input.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

TEST(TapKeys, NameEveryCellAndNothingElse) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const int code = tap_key(row, column);
      EXPECT_FALSE(key::is_printable(code));
      EXPECT_EQ(tapped_cell(code), (CellPosition{row, column})) << row << "," << column;
    }
  }
  // Ordinary keys, the code just below the first tap code and the code for a row below the screen
  // must all name no cell.
  for (const int code : std::vector<int>{0, 'a', 255, key::kEsc, key::kF1, key::function_key(12),
                                         tap_key(kScreenRows, 0), kTapKeyBase - 1}) {
    EXPECT_FALSE(tapped_cell(code)) << code;
  }
}

TEST(TapKeys, PointsOfThePictureFallInTheirCells) {
  struct Case {
    int x, y, width, height;
    std::optional<CellPosition> cell;
  };
  // With 25 rows and 80 columns, 384 of 768 falls in row 12 (each 30.72 high) and 512 of 1024 in
  // column 40 (each 12.8 wide). A point at the full width or height is already outside, and an
  // empty picture has no cells.
  const Case cases[] = {
      {0, 0, 720, 540, CellPosition{0, 0}},  {719, 539, 720, 540, CellPosition{24, 79}},
      {8, 21, 720, 540, CellPosition{0, 0}},  // a cell is 9 x 21.6 here
      {9, 22, 720, 540, CellPosition{1, 1}}, {512, 384, 1024, 768, CellPosition{12, 40}},
      {-1, 10, 720, 540, std::nullopt},      {720, 10, 720, 540, std::nullopt},
      {10, 540, 720, 540, std::nullopt},     {0, 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_at_point(c.x, c.y, c.width, c.height), c.cell)
        << c.x << "," << c.y << " in " << c.width << "x" << c.height;
  }
}

TEST(PointerTargets, OnlyTheNewestLayerMeetsTaps) {
  PointerTargets targets;
  EXPECT_TRUE(targets.keys_at(0, 0).empty());
  // Makes an answer that ignores the tapped cell and gives one fixed key, which tells the targets
  // apart.
  auto keys = [](int key) { return [key](int, int) { return std::vector<int>{key}; }; };
  PointerTargets::Layer menu = targets.open_layer();
  menu.add({5, 10, 5, 19, keys('m')});
  EXPECT_EQ(targets.keys_at(5, 10), std::vector<int>{'m'});
  EXPECT_EQ(targets.keys_at(5, 19), std::vector<int>{'m'});
  EXPECT_TRUE(targets.keys_at(5, 20).empty());
  EXPECT_TRUE(targets.keys_at(4, 10).empty());
  {
    PointerTargets::Layer dialog = targets.open_layer();
    dialog.add({0, 0, 24, 79, keys('a')});
    dialog.add({5, 15, 6, 16, keys('b')});  // the later of two overlapping targets is met
    EXPECT_EQ(targets.keys_at(5, 10), std::vector<int>{'a'});
    EXPECT_EQ(targets.keys_at(6, 16), std::vector<int>{'b'});
  }
  EXPECT_EQ(targets.keys_at(5, 12), std::vector<int>{'m'});
  EXPECT_TRUE(targets.keys_at(10, 10).empty());

  // A layer closed out of order takes only itself.
  std::optional<PointerTargets::Layer> older(targets.open_layer());
  older->add_anywhere('o');
  PointerTargets::Layer newer = targets.open_layer();
  newer.add_anywhere('n');
  // Closes the older layer while the newer is still open; the newer must go on answering.
  older.reset();
  EXPECT_EQ(targets.keys_at(0, 0), std::vector<int>{'n'});
}

// Three prompts on one row, as the confirmations and the speed question lay them out, with
// the main menu's settings.
struct MenuCase {
  int initial;
  int tapped;  // 1..3
  bool wrap;
};

int run_menu(HeadlessConsole& h, int initial, bool wrap) {
  h.console.set_message_row(23, true);
  h.console.set_menu_wrap(wrap);
  h.console.set_color("w+/b,r+/b");
  LightBarMenu menu(h.console);
  menu.prompt(5, 10, "Alfa", "primeira");
  menu.prompt(5, 20, " Beta", "segunda");
  // Stands on row 6, unlike the other two, so a tap has to match in row as well as in column.
  menu.prompt(6, 30, "Tango", "");
  return menu.run(initial);
}

TEST(TappedMenu, ATapOnAPromptChoosesItFromWhereverTheBarIs) {
  const int columns[] = {10, 20, 30};
  const int rows[] = {5, 5, 6};
  // Start column plus length less one, with the leading blank of " Beta" included: 20 + 5 - 1 =
  // 24.
  const int last_columns[] = {13, 24, 34};
  for (const bool wrap : {false, true}) {
    for (int initial = 1; initial <= 3; ++initial) {
      for (int tapped = 1; tapped <= 3; ++tapped) {
        for (const bool at_end : {false, true}) {
          HeadlessConsole h;
          const int column = at_end ? last_columns[tapped - 1] : columns[tapped - 1];
          h.keys.press(tap_key(rows[tapped - 1], column));
          EXPECT_EQ(run_menu(h, initial, wrap), tapped)
              << "from " << initial << ", tap on " << tapped << " at column " << column;
          // The last key is the Enter that made the choice, not the code of the tap.
          EXPECT_EQ(h.console.last_key(), key::kEnter);
          EXPECT_EQ(h.attr(rows[tapped - 1], columns[tapped - 1]), 0x1C) << "left lit";
          EXPECT_TRUE(h.keys.empty());
        }
      }
    }
  }
}

TEST(TappedMenu, ATapBesideThePromptsIsNoKey) {
  for (const CellPosition cell : {CellPosition{5, 14}, CellPosition{5, 9}, CellPosition{5, 25},
                                  CellPosition{4, 20}, CellPosition{23, 40}}) {
    HeadlessConsole h;
    h.keys.press(tap_key(cell.row, cell.column));
    // Down and Enter must still choose the second prompt, which shows that the tap neither moved
    // the bar nor ended the menu.
    h.keys.press(key::kDown);
    h.keys.press(key::kEnter);
    EXPECT_EQ(run_menu(h, 1, true), 2) << cell.row << "," << cell.column;
  }
}

TEST(TappedMenu, AKeyHandlersPictureIsALayerOverTheMenu) {
  HeadlessConsole h;
  int shown = 0;
  h.console.set_key_handler(key::kF1, [&] {
    // Closed at the end of the handler, so the first tap goes to the picture and the second to the
    // menu.
    PointerTargets::Layer picture = h.console.pointer_targets().open_layer();
    picture.add_anywhere(key::kEnter);
    ++shown;
    EXPECT_EQ(h.console.read_key(), key::kEnter);  // the tap below, on "Beta"'s place
  });
  h.keys.press(key::kF1);
  h.keys.press(tap_key(5, 21));
  h.keys.press(tap_key(6, 31));  // the menu's own again
  EXPECT_EQ(run_menu(h, 1, false), 3);
  EXPECT_EQ(shown, 1);
}

TEST(TappedWait, ATapOnNothingLeavesTheWaitToItsDeadline) {
  HeadlessConsole h;
  h.keys.press_at(1s, tap_key(3, 3));
  h.keys.press_at(5s, 'x');
  // The tap at 1 second neither ends the wait nor starts it anew: the time-out still falls at 2
  // seconds, not 3.
  EXPECT_EQ(h.console.read_key(2), 0);
  EXPECT_EQ(h.clock.now(), 2s);
  EXPECT_EQ(h.console.last_key(), 0);
  EXPECT_EQ(h.console.read_key(), 'x');
}

// A tap on row 12, the keys after it and the text they leave in a field whose eight places are
// columns 20 to 27.
struct FieldTapCase {
  int tapped_column;
  std::vector<int> then;
  std::string text;
};

TEST(TappedField, ATextFieldTakesTheCursorWhereTapped) {
  const FieldTapCase cases[] = {
      {23, {'X', key::kEnter}, "abcXefgh"},
      {20, {'X', 'Y', key::kEnter}, "XYcdefgh"},
      {27, {'X'}, "abcdefgX"},               // the last place: typing past it leaves
      {28, {'X', key::kEnter}, "Xbcdefgh"},  // beside the field: no key
      {22, {key::kDelete, key::kEnter}, "abdefgh "},
  };
  for (const FieldTapCase& c : cases) {
    HeadlessConsole h;
    h.keys.press(tap_key(12, c.tapped_column));
    for (const int k : c.then) {
      h.keys.press(k);
    }
    std::string value = "abcdefgh";
    enter_text(h.console, 12, 20, value);
    EXPECT_EQ(value, c.text) << "tap at column " << c.tapped_column;
  }
}

TEST(TappedField, ANumberFieldIsTypedOverWholeAfterATap) {
  HeadlessConsole h;
  // Had the tap placed the cursor as in a text field, the 7 would overtype the third digit and
  // give 1070 instead of 7.
  h.keys.press(tap_key(12, 52));
  h.keys.type("7");
  h.keys.press(key::kEnter);
  int value = 1000;
  enter_number(h.console, 12, 50, value, 4);
  EXPECT_EQ(value, 7);
}

TEST(TappedField, TheFieldBeingEditedIsHintedToTheDisplay) {
  HeadlessConsole h;
  h.console.set_input_hint(InputHint{"AB", std::nullopt});
  h.keys.press(key::kEnter);
  std::string value = "abcd";
  enter_text(h.console, 7, 30, value);
  const std::vector<InputHint>& hints = h.display.hints();
  // One hint from before the field, one while it is edited and one on leaving it; the field is at
  // row 7, column 30, and 4 places wide.
  ASSERT_EQ(hints.size(), 3u);
  EXPECT_EQ(hints[1], (InputHint{"AB", InputHint::Field{7, 30, 4}}));
  EXPECT_EQ(hints[2], (InputHint{"AB", std::nullopt}));  // given back as it was
  // Told once: the same hint again reaches no display.
  h.console.set_input_hint(InputHint{"AB", std::nullopt});
  EXPECT_EQ(hints.size(), 3u);
}

}  // namespace
}  // namespace tavorin
