/*
 * Scripts keys into number and text fields and checks the value left behind, the FieldExit
 * returned and the colours shown. The keys are queued first, then enter_number or enter_text runs
 * until Enter, Esc or typing past the last place ends it. Enter and typing past keep what was
 * typed, provided the field's check accepts it, and Esc leaves the starting value.
 */
#include "console/field_entry.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "support/headless/headless_console.h"
#include "support/screen_view.h"

namespace tavorin {
namespace {

struct NumberCase {
  std::vector<int> keys;
  int start;
  int digits;
  int result;
  FieldExit exit;
};

TEST(FieldEntry, NumberFields) {
  // With 1900, Right and Delete take out the 9 and close up to "100 ", which reads as 100. With
  // 1000, End stands on the last place, Backspace takes out the digit before it and 7 overtypes
  // the third place, giving "107 ". The case with neither Enter nor Esc ends because its fourth
  // digit fills the field.
  const NumberCase cases[] = {
      {{'4', '9', '9', key::kEnter}, 1000, 4, 499, FieldExit::kEnter},  // first digit replaces
      {{key::kEnter}, 1000, 4, 1000, FieldExit::kEnter},
      {{'4', '9', key::kEsc}, 1000, 4, 1000, FieldExit::kEscape},
      {{'1', '9', '0', '1'}, 1000, 4, 1901, FieldExit::kTypedPast},
      {{'0', key::kEnter}, 1000, 4, 0, FieldExit::kEnter},
      {{'1', '2', key::kEnter}, 5, 3, 12, FieldExit::kEnter},
      {{'x', '7', key::kEnter}, 5, 3, 7, FieldExit::kEnter},  // a refused key changes nothing
      {{key::kRight, '5', key::kEnter}, 1000, 4, 1500, FieldExit::kEnter},  // moved first: overtype
      {{key::kEnd, key::kBackspace, '7', key::kEnter}, 1000, 4, 107, FieldExit::kEnter},
      {{key::kDelete, key::kEnter}, 1000, 4, 0, FieldExit::kEnter},  // "000 " reads as 0
      {{key::kRight, key::kDelete, key::kEnter}, 1900, 4, 100, FieldExit::kEnter},
  };
  for (const NumberCase& c : cases) {
    HeadlessConsole h;
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    int value = c.start;
    EXPECT_EQ(enter_number(h.console, 12, 50, value, c.digits), c.exit) << "start " << c.start;
    EXPECT_EQ(value, c.result) << "start " << c.start << ", first key " << c.keys.front();
  }
}

TEST(FieldEntry, NumberShowsRightAlignedInTheEnhancedColourWhileEdited) {
  HeadlessConsole h;
  h.console.set_color("w+/bg,w/n");
  int value = 5;
  // Has to be set up before the field is entered, because the standard colour is back by the time
  // enter_number returns.
  testing::ViewAtFirstRead editing(h, key::kEnter);
  enter_number(h.console, 12, 50, value, 3);
  ASSERT_TRUE(editing.view);
  EXPECT_EQ(editing.view->text(12, 50, 52), "  5");
  EXPECT_EQ(editing.view->attr(12, 50), 0x07);
  EXPECT_EQ(editing.view->cursor.column, 50);
  EXPECT_EQ(h.text(12, 50, 52), "  5");
  EXPECT_EQ(h.attr(12, 50), 0x3F);  // left in the standard colour
}

TEST(FieldEntry, WithoutColourTheFieldIsInInverseVideoWhileEdited) {
  HeadlessConsole h(/*color=*/false);
  h.console.set_color("w+/bg,r+/b");
  int value = 5;
  h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    EXPECT_EQ(h.attr(12, 50), 0x70);
    h.keys.set_responder(nullptr);
    return ScriptedKey{key::kEnter, std::nullopt};
  });
  enter_number(h.console, 12, 50, value, 3);
  EXPECT_EQ(h.attr(12, 50), 0x3F);
}

TEST(FieldEntry, TextIsOvertypedAndTheCheckKeepsTheFieldOpen) {
  HeadlessConsole h;
  std::string speed = "08";
  FieldOptions options;
  options.color_string = "gr+/b";
  options.check = [](std::string_view s) { return s == "08" || s == "12"; };
  h.keys.type("13");  // refused: the field stays open, from its first place
  h.keys.type("12");
  EXPECT_EQ(enter_text(h.console, 14, 30, speed, options), FieldExit::kTypedPast);
  EXPECT_EQ(speed, "12");
  // Both tries were read: the refused "13" did not end the field, and "12" overtyped it.
  EXPECT_TRUE(h.keys.empty());
  EXPECT_EQ(h.attr(14, 30), 0x1E);
}

TEST(FieldEntry, TextEditingKeysAndEsc) {
  HeadlessConsole h;
  std::string text = "abcd";
  h.keys.press(key::kRight);
  h.keys.press(key::kDelete);  // "acd "
  h.keys.press(key::kEnd);     // after the last character
  h.keys.press('e');           // "acde" typed past the end
  EXPECT_EQ(enter_text(h.console, 0, 0, text), FieldExit::kTypedPast);
  EXPECT_EQ(text, "acde");

  // The field already shows "zy" when Esc comes, yet the caller's string must still be "xy".
  std::string kept = "xy";
  h.keys.press('z');
  h.keys.press(key::kEsc);
  EXPECT_EQ(enter_text(h.console, 0, 0, kept), FieldExit::kEscape);
  EXPECT_EQ(kept, "xy");
}

TEST(FieldEntry, FilterRefusesOrMapsTypedKeys) {
  HeadlessConsole h;
  std::string text(3, ' ');
  FieldOptions options;
  // A result of 0 refuses the key and another value is typed in its place: Z vanishes, A becomes
  // a, and b passes unchanged.
  options.filter = [](int k) { return k == 'Z' ? 0 : (k == 'A' ? 'a' : k); };
  h.keys.type("ZAb");
  h.keys.press(key::kEnter);
  enter_text(h.console, 0, 0, text, options);
  EXPECT_EQ(text, "ab ");
}

TEST(FieldEntry, KeyHandlerRunsInsideTheFieldWhichGoesOnWithWhatWasTyped) {
  HeadlessConsole h;
  int calls = 0;
  h.console.set_key_handler(key::kF1, [&] {
    ++calls;
    h.console.clear_screen();  // a handler may draw; the field is drawn again after it
  });
  int value = 1000;
  // Had the field begun afresh after the handler, the 0 would have replaced the whole number and
  // left 0 instead of 150.
  h.keys.type("15");
  h.keys.press(key::kF1);
  h.keys.type("0");
  h.keys.press(key::kEnter);
  enter_number(h.console, 12, 50, value, 4);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(value, 150);
}

}  // namespace
}  // namespace tavorin
