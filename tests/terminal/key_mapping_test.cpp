/*
 * Checks how curses input becomes the program's key codes, and which extra escape sequences are
 * offered for keys that terminals encode differently. The mapping tests run tables of named cases
 * through map_curses_input, where an empty optional means that the input must give no key. The
 * last test ties the two together: each alternative sequence has to lead to a curses key that the
 * mapping knows.
 */
#include "platform/terminal/key_mapping.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/key_codes.h"

namespace tavorin::terminal {
namespace {

struct Case {
  // Printed when a case fails, since the loops share one assertion.
  const char* name;
  CursesInput input;
  std::optional<int> expected;
};

// The flag keeps key codes apart from characters of the same number: KEY_UP is 259, which as a
// code point would be U+0103, a letter.
CursesInput function_key(int code) {
  return {true, static_cast<std::uint32_t>(code)};
}
CursesInput character(char32_t code_point) {
  return {false, static_cast<std::uint32_t>(code_point)};
}

TEST(KeyMapping, FunctionKeysBecomeConsoleCodes) {
  // The F keys follow no single formula: F2 and F10 fit 1 - n (-1 and -9), but F12 gives -41 where
  // that would make -11.
  const Case cases[] = {
      {"up", function_key(KEY_UP), key::kUp},
      {"down", function_key(KEY_DOWN), key::kDown},
      {"left", function_key(KEY_LEFT), key::kLeft},
      {"right", function_key(KEY_RIGHT), key::kRight},
      {"home", function_key(KEY_HOME), key::kHome},
      {"home as find (\\e[1~ under xterm terminfo)", function_key(KEY_FIND), key::kHome},
      {"keypad home", function_key(KEY_A1), key::kHome},
      {"end", function_key(KEY_END), key::kEnd},
      {"end as select (\\e[4~ under xterm terminfo)", function_key(KEY_SELECT), key::kEnd},
      {"keypad end", function_key(KEY_C1), key::kEnd},
      {"page up", function_key(KEY_PPAGE), key::kPgUp},
      {"page down", function_key(KEY_NPAGE), key::kPgDn},
      {"keypad enter", function_key(KEY_ENTER), key::kEnter},
      {"backspace", function_key(KEY_BACKSPACE), key::kBackspace},
      {"delete", function_key(KEY_DC), key::kDelete},
      {"insert", function_key(KEY_IC), key::kInsert},
      {"F1", function_key(KEY_F(1)), key::kF1},
      {"F2", function_key(KEY_F(2)), -1},
      {"F10", function_key(KEY_F(10)), -9},
      {"F12", function_key(KEY_F(12)), -41},
      {"mouse has no code", function_key(KEY_MOUSE), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_curses_input(c.input), c.expected) << c.name;
  }
}

TEST(KeyMapping, CharactersAndControlCodesTakeTheirPcCodes) {
  // Code point 0 must give no key at all, which is not the same as a key with code 0.
  const Case cases[] = {
      {"enter as carriage return", character('\r'), key::kEnter},
      {"enter as line feed", character('\n'), key::kEnter},
      {"escape", character(0x1B), key::kEsc},
      {"Ctrl-C is PgDn, not a break", character(3), key::kPgDn},
      {"Ctrl-H backspace", character(8), key::kBackspace},
      {"DEL backspace", character(0x7F), key::kBackspace},
      {"tab", character('\t'), key::kTab},
      {"Ctrl-Space has no code", character(0), std::nullopt},
      {"space", character(' '), 32},
      {"letter", character('a'), 'a'},
      {"capital", character('Z'), 'Z'},
      {"digit", character('7'), '7'},
      {"question mark", character('?'), '?'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_curses_input(c.input), c.expected) << c.name;
  }
}

TEST(KeyMapping, TypedLettersBecomeCodePage850Bytes) {
  // Accented letters change value on the way: U+00E7 becomes 0x87. The C1 control U+0085 shows why
  // numbers cannot simply pass through, as byte 0x85 is the page's a grave.
  const Case cases[] = {
      {"c cedilla", character(U'ç'), 0x87},
      {"C cedilla", character(U'Ç'), 0x80},
      {"a tilde", character(U'ã'), 0xC6},
      {"A tilde", character(U'Ã'), 0xC7},
      {"e acute", character(U'é'), 0x82},
      {"E acute", character(U'É'), 0x90},
      {"a grave", character(U'à'), 0x85},
      {"A acute", character(U'Á'), 0xB5},
      {"o tilde", character(U'õ'), 0xE4},
      {"degree", character(U'°'), 0xF8},
      {"euro sign: not in the page", character(U'€'), std::nullopt},
      {"CJK: not in the page", character(U'字'), std::nullopt},
      {"C1 control", character(0x85), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map_curses_input(c.input), c.expected) << c.name;
  }
}

TEST(KeyMapping, AlternativeSequencesCoverTheKeysTerminalsDisagreeOn) {
  std::set<int> keys;
  std::set<std::string> sequences;
  for (const KeySequence& alternative : alternative_key_sequences()) {
    // The messages print from the second character on, so a failure does not send a live escape
    // sequence to the terminal.
    EXPECT_EQ(alternative.sequence[0], '\033') << alternative.sequence + 1;
    // insert reports false in `second` when the sequence was already there, which would leave one
    // sequence listed twice.
    EXPECT_TRUE(sequences.insert(alternative.sequence).second)
        << "twice: " << alternative.sequence + 1;
    EXPECT_TRUE(map_curses_input(function_key(alternative.curses_key)).has_value())
        << alternative.sequence + 1;
    keys.insert(alternative.curses_key);
  }
  // Sequences that must be in the list, whatever else it holds.
  for (const char* needed : {"\033[1~", "\033[4~", "\033OH", "\033OF", "\033[[A", "\033OP"}) {
    EXPECT_EQ(sequences.count(needed), 1u) << needed + 1;
  }
  // The loop above does not show which keys the sequences lead to; these checks make sure that
  // Home, End and F1 are among them.
  EXPECT_EQ(keys.count(KEY_HOME), 1u);
  EXPECT_EQ(keys.count(KEY_END), 1u);
  EXPECT_EQ(keys.count(KEY_F(1)), 1u);
}

}  // namespace
}  // namespace tavorin::terminal
