/*
 * Exercises colour strings, key reading, presenting, screen saving, tones and the conversion of
 * UTF-8 to CP850. The console tests run on a HeadlessConsole with scripted keys and its own clock,
 * display and tone list, so waits can be measured to the millisecond and presents counted. The
 * colour string and code page tests only compare a result with expected bytes.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

TEST(ColorString, SlotsAndModifiers) {
  struct Case {
    std::string_view slot;
    std::uint8_t attr;
  };
  // The low four bits are the foreground, with 8 added by '+'; the background is shifted left by
  // four, and '*' sets the top bit. So "w+/bg*" is 7 + 8, 3 shifted to 0x30, and 0x80: 0xBF.
  const Case cases[] = {{"b+/b", 0x19},  {"n/b", 0x10},    {"gr+/b", 0x1E},  {"w+/b", 0x1F},
                        {"r+/b", 0x1C},  {"bg+/bg", 0x3B}, {"n/bg", 0x30},   {"gr+/bg", 0x3E},
                        {"w+/bg", 0x3F}, {"r+/r", 0x4C},   {"n/r", 0x40},    {"gr+/r", 0x4E},
                        {"w+/r", 0x4F},  {"w/n", 0x07},    {"w+/bg*", 0xBF}, {"W+/BG", 0x3F}};
  for (const Case& c : cases) {
    EXPECT_EQ(parse_color_slot(c.slot), c.attr) << c.slot;
  }
}

// The first slot is the standard colour and the second the enhanced one. Nothing before the comma
// keeps the first, so ",w/n" turns 0x1F, 0x1C into 0x1F, 0x07.
TEST(ColorString, SetsOnlyTheSlotsItGives) {
  const ColorState start{0x1F, 0x1C};
  EXPECT_EQ(apply_color_string(start, "w+/r"), (ColorState{0x4F, 0x1C}));
  EXPECT_EQ(apply_color_string(start, ",w/n"), (ColorState{0x1F, 0x07}));
  EXPECT_EQ(apply_color_string(start, "w+/bg,w+/bg*"), (ColorState{0x3F, 0xBF}));
  EXPECT_EQ(apply_color_string(start, ""), (ColorState{0x07, 0x70}));
}

TEST(Console, ReadKeyTimesOutInHundredthsAndKeepsTheLastKey) {
  HeadlessConsole h;
  h.keys.press('x');
  EXPECT_EQ(h.console.read_key(0.1), 'x');
  const auto before = h.clock.now();
  EXPECT_EQ(h.console.read_key(0.1), 0);
  EXPECT_EQ(h.clock.now() - before, 100ms);
  EXPECT_EQ(h.console.last_key(), 'x');
}

TEST(Console, KeyTypedDuringAWaitIsTakenWhenItArrives) {
  HeadlessConsole h;
  h.keys.press_at(1500ms, 'a');
  EXPECT_EQ(h.console.read_key(3), 'a');
  // The wait ends at the key's arrival, not at its deadline of 3 seconds.
  EXPECT_EQ(h.clock.now(), 1500ms);
}

// Changes reach the display only when the program waits, all of them in one present, whatever
// the wait: so a key's whole redrawing is one refresh of the terminal.
TEST(Console, ChangesAreShownTogetherInOnePresentBeforeEachWait) {
  struct Case {
    const char* wait;
    std::function<void(HeadlessConsole&)> run;
  };
  const Case cases[] = {
      {"a key with a time-out", [](HeadlessConsole& h) { h.console.read_key(0.5); }},
      {"a key for ever",
       [](HeadlessConsole& h) {
         // Pressed inside the run because each case runs twice, and a wait without a time-out
         // needs a key to end it.
         h.keys.press('k');
         h.console.read_key();
       }},
      {"a tone", [](HeadlessConsole& h) { h.console.tone(1000, 2); }},
      {"a delay on the console's clock",
       [](HeadlessConsole& h) {
         h.console.clock().sleep_until(h.console.clock().now() + std::chrono::milliseconds(6));
       }},
  };
  for (const Case& c : cases) {
    HeadlessConsole h;
    // Lets the new console show whatever is pending, so that the count below starts from an
    // up-to-date display.
    h.console.read_key(0.01);
    const int before = h.display.presents();
    h.console.write_at(0, 0, "abc");
    h.console.write_at(1, 0, "def");
    h.console.set_position(3, 3);
    EXPECT_EQ(h.display.presents(), before) << c.wait;
    c.run(h);
    EXPECT_EQ(h.display.presents(), before + 1) << c.wait;
    EXPECT_EQ(h.display.cells()[80].ch, 'd') << c.wait;
    EXPECT_EQ(h.display.cursor().row, 3) << c.wait;
    // Nothing new, nothing presented.
    c.run(h);
    EXPECT_EQ(h.display.presents(), before + 1) << c.wait;
  }
}

TEST(Console, SaveAndRestoreRegionIsAnExactCopy) {
  HeadlessConsole h;
  h.console.set_color("gr+/b");
  h.console.write_at(3, 4, "Ção"_cp);
  const ScreenImage image = h.console.save_region(3, 4, 3, 6);
  // Three cells give six bytes, each character followed by its attribute; Ç is 0x80 and ã is 0xC6
  // in CP850.
  ASSERT_EQ(image, std::string("\x80\x1E\xC6\x1Eo\x1E", 6));
  h.console.clear_screen();
  h.console.restore_region(3, 4, 3, 6, image);
  EXPECT_EQ(h.text(3, 4, 6), "Ção");
  EXPECT_EQ(h.attr(3, 5), 0x1E);
}

TEST(Console, ToneDropsTheFractionAndLastsAtLeastOneTick) {
  HeadlessConsole h;
  h.console.tone(1000, 4.5);
  h.console.tone(10, 0.7);
  ASSERT_EQ(h.tones.tones().size(), 2u);
  // 4.5 is cut to 4 ticks; 0.7 would be cut to 0 and is raised to 1.
  EXPECT_EQ(h.tones.tones()[0].duration_ticks, 4);
  EXPECT_EQ(h.tones.tones()[1].duration_ticks, 1);
  EXPECT_FALSE(h.tones.tones()[1].audible());
  // Each tone starts on the first tick after it was asked for.
  EXPECT_EQ(h.tones.tones()[1].start_tick, h.tones.tones()[0].start_tick + 4 + 1);
}

}  // namespace
}  // namespace tavorin

namespace tavorin {
namespace {

TEST(Cp850, Utf8FromOutsideBecomesScreenBytes) {
  // The euro sign is three bytes of UTF-8 but one character, so it gives a single '?', while the
  // stray bytes below give one each.
  EXPECT_EQ(utf8_to_cp850("/home/joão/€x"), "/home/jo\xC6o/?x");
  EXPECT_EQ(utf8_to_cp850("a\xC3"), "a?");  // truncated sequence
  EXPECT_EQ(utf8_to_cp850("\xFF\x80z"), "??z");
  EXPECT_EQ("Digitação"_cp, "Digita\x87\xC6o");
}

}  // namespace
}  // namespace tavorin
