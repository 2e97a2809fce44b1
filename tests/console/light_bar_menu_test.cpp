#include "console/light_bar_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/key_codes.h"
#include "support/headless/headless_console.h"
#include "support/screen_view.h"

namespace tavorin {
namespace {

// Three prompts on one row, the way the small menus of the program are laid out.
class LightBarMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console().set_message_row(23, true);
    console().set_menu_wrap(true);
    console().set_color("w+/b,r+/b");
  }
  Console& console() { return h.console; }
  int run_menu(int initial = 1) {
    LightBarMenu menu(console());
    menu.prompt(5, 10, "Alfa", "primeira");
    menu.prompt(5, 20, " Beta", "segunda mensagem");
    menu.prompt(5, 30, "Tango", "");
    return menu.run(initial);
  }
  bool lit(int column) const { return h.attr(5, column) == 0x1C; }

  HeadlessConsole h;
};

TEST_F(LightBarMenuTest, KeysMoveWrapAndChoose) {
  struct Case {
    std::vector<int> keys;
    int initial;
    int choice;
  };
  const Case cases[] = {
      {{key::kEnter}, 1, 1},
      {{key::kDown, key::kEnter}, 1, 2},
      {{key::kRight, key::kRight, key::kPgDn}, 1, 3},
      {{key::kUp, key::kEnter}, 1, 3},   // wraps from the first to the last
      {{key::kDown, key::kPgUp}, 3, 1},  // and from the last to the first
      {{key::kEnd, key::kLeft, key::kEnter}, 1, 2},
      {{key::kEnd, key::kHome, key::kEnter}, 1, 1},
      {{key::kEsc}, 2, 0},
      {{key::kEnter}, 0, 1},  // no valid initial choice starts on the first
      {{key::kEnter}, 7, 1},
      {{'t'}, 1, 3},       // first letter, any case
      {{'B'}, 1, 2},       // first non-blank character
      {{'x', 'a'}, 2, 1},  // a letter no prompt starts with is ignored
  };
  for (const Case& c : cases) {
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    EXPECT_EQ(run_menu(c.initial), c.choice)
        << "initial " << c.initial << ", first key " << c.keys.front();
    EXPECT_TRUE(h.keys.empty());
  }
}

// Each key's redrawing (the old prompt, the new one, the message) reaches the display in one
// present, so a terminal gets one refresh per key.
TEST_F(LightBarMenuTest, EachKeyIsOnePresent) {
  const std::vector<int> keys = {key::kRight, key::kRight, key::kLeft, key::kHome,
                                 key::kEnd,   key::kLeft,  key::kEnter};
  std::vector<int> presents_at_read;
  std::size_t next = 0;
  h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    presents_at_read.push_back(h.display.presents());
    if (next == keys.size()) {
      return std::nullopt;
    }
    return ScriptedKey{keys[next++], std::nullopt};
  });
  EXPECT_EQ(run_menu(), 2);
  ASSERT_EQ(presents_at_read.size(), keys.size());
  for (std::size_t i = 1; i < presents_at_read.size(); ++i) {
    EXPECT_EQ(presents_at_read[i] - presents_at_read[i - 1], 1) << "after key " << i;
  }
}

TEST_F(LightBarMenuTest, LightsTheCurrentPromptAndShowsItsMessageCentred) {
  h.keys.press(key::kDown);
  h.keys.press(key::kUp);
  h.keys.press(key::kDown);
  h.keys.press(key::kEnter);
  EXPECT_EQ(run_menu(), 2);
  EXPECT_FALSE(lit(10));
  EXPECT_TRUE(lit(20));
  EXPECT_EQ(h.attr(5, 30), 0x1F);
  // "segunda mensagem" is 16 long: (79 - 16) div 2 = 31. The longer first message is gone.
  EXPECT_EQ(h.row_text(23), std::string(31, ' ') + "segunda mensagem" + std::string(33, ' '));
}

// Without colour the enhanced colour could look like the standard one (here both are bright):
// the lit prompt is black on light grey, the inverse video of a monochrome display, and
// blinks if the enhanced colour does.
TEST(LightBarMenuWithoutColour, LightsThePromptInInverseVideo) {
  for (const char* colors : {"w+/b,r+/b", "w+/bg,w+/bg*"}) {
    HeadlessConsole h(/*color=*/false);
    h.console.set_color(colors);
    h.keys.press(key::kDown);
    h.keys.press(key::kEnter);
    LightBarMenu menu(h.console);
    menu.prompt(5, 10, "Alfa", "");
    menu.prompt(5, 20, "Beta", "");
    EXPECT_EQ(menu.run(1), 2);
    const std::uint8_t blink = h.console.color().enhanced & 0x80;
    EXPECT_EQ(h.attr(5, 20), 0x70 | blink) << colors;
    EXPECT_EQ(h.attr(5, 10), h.console.color().standard) << colors;
  }
}

TEST_F(LightBarMenuTest, APromptWithoutMessageBlanksThePreviousOne) {
  h.keys.press(key::kEnd);
  h.keys.press(key::kEnter);
  EXPECT_EQ(run_menu(), 3);
  EXPECT_EQ(h.row_text(23), std::string(80, ' '));
}

TEST_F(LightBarMenuTest, AKeyHandlerRunsInsideTheMenuWhichThenGoesOn) {
  int calls = 0;
  console().set_key_handler(key::kF1, [&] {
    ++calls;
    EXPECT_TRUE(lit(20));  // the menu is drawn as it was when the key came
  });
  h.keys.press(key::kDown);
  h.keys.press(key::kF1);
  h.keys.press(key::kEnter);
  EXPECT_EQ(run_menu(), 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(console().last_key(), key::kEnter);
}

TEST_F(LightBarMenuTest, WithoutWrapTheBarStopsAtTheEnds) {
  console().set_menu_wrap(false);
  h.keys.press(key::kUp);
  h.keys.press(key::kEnter);
  EXPECT_EQ(run_menu(), 1);
}

TEST_F(LightBarMenuTest, TurnsTheCursorOffWhileRunningAndBackAfter) {
  console().set_cursor(CursorShape::kNormal);
  testing::ViewAtFirstRead running(h, key::kEnter);
  run_menu();
  ASSERT_TRUE(running.view);
  EXPECT_EQ(running.view->cursor.shape, CursorShape::kOff);
  EXPECT_EQ(console().cursor(), CursorShape::kNormal);
}

}  // namespace
}  // namespace tavorin
