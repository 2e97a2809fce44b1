/*
 * Checks how curses input becomes PC console key codes, and how the input waiting behind an Esc is
 * read. The mapping tests feed tables of single inputs to map_curses_input, where std::nullopt
 * means that an input has no code. The Esc tests give read_after_escape a list of inputs and
 * compare its verdict and the number of inputs it consumed. A kHold verdict links two calls: the
 * held inputs come back at the front of the next list, with their count as the third argument. The
 * last test checks the table of alternative sequences against the same mapping.
 */
#include "backends/terminal/key_mapping.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

namespace tavorin::terminal {
namespace {

struct Case {
  const char* name;
  CursesInput input;
  // std::nullopt and 0 are different expectations: the null character must give no code at all,
  // not the code 0.
  std::optional<int> expected;
};

CursesInput function_key(int code) {
  // The flag keeps function keys apart from characters with the same number: in ncurses KEY_DOWN
  // is 258, which as a code point would be U+0102.
  return {true, static_cast<std::uint32_t>(code)};
}
CursesInput character(char32_t code_point) {
  return {false, static_cast<std::uint32_t>(code_point)};
}

// Several curses keys share one code: KEY_HOME, KEY_FIND and KEY_A1 must all give key::kHome. The
// function keys do not follow one formula: F2 gives -1 and F10 gives -9, which fit 1 - n, but F12
// gives -41.
TEST(KeyMapping, FunctionKeysBecomeConsoleCodes) {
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

// Printable ASCII keeps its own value, while control characters are mapped case by case: 13 and 10
// both give key::kEnter, 8 and 0x7F both give key::kBackspace.
TEST(KeyMapping, CharactersAndControlCodesTakeTheirPcCodes) {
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

// A code point has to be looked up in code page 850, not cut down to a byte. U+00E7 becomes 0x87,
// and although à becomes the byte 0x85, the character U+0085 is a control and has no code.
TEST(KeyMapping, TypedLettersBecomeCodePage850Bytes) {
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

// Makes each code point a character input, so an Esc inside the text is a character too; a
// function key has to be appended with operator+.
std::vector<CursesInput> characters(std::u32string_view text) {
  std::vector<CursesInput> inputs;
  for (const char32_t c : text) {
    inputs.push_back(character(c));
  }
  return inputs;
}

std::vector<CursesInput> operator+(std::vector<CursesInput> first, CursesInput next) {
  first.push_back(next);
  return first;
}

// What an Esc stands for, from what was already waiting behind it.
TEST(KeyMapping, EscAloneIsEscAndEscWithMoreIsNoKey) {
  using Verdict = EscapeReading::Verdict;
  struct EscapeCase {
    const char* name;
    // The Esc itself is not in the list, so a consumed count of 1 covers the first input after it.
    std::vector<CursesInput> after;
    // True when no more input is waiting, which forces a decision: a lone "[" is then held, while
    // with false it gives kReadMore and consumes nothing.
    bool nothing_more;
    EscapeReading expected;
  };
  // The consumed count decides what is left to be read as keys: "[1;3Axy" consumes five
  // characters, up to the A, and leaves x and y. An ordinary sequence cut short is consumed whole,
  // 4 for "[1;3", but a possible start of a terminal's answer is held. When a function key or a
  // control character breaks the sequence, or the run grows too long, the "[" alone is consumed
  // and the rest stays.
  const EscapeCase cases[] = {
      {"nothing behind: the Esc key", {}, true, {Verdict::kEscapeKey, 0}},
      {"nothing read yet", {}, false, {Verdict::kReadMore, 0}},
      {"Alt+letter", characters(U"c"), false, {Verdict::kNoCode, 1}},
      {"Alt+letter, more typed behind", characters(U"cab"), true, {Verdict::kNoCode, 1}},
      {"Alt+c cedilla", characters(U"ç"), true, {Verdict::kNoCode, 1}},
      {"Alt+Esc", characters(U"\x1b"), true, {Verdict::kNoCode, 1}},
      {"Alt+Up", {function_key(KEY_UP)}, true, {Verdict::kNoCode, 1}},
      {"Alt+[ alone, or an answer's start: held", characters(U"["), true, {Verdict::kHold, 1}},
      {"Alt+O alone", characters(U"O"), true, {Verdict::kNoCode, 1}},
      {"\"[\" may begin a sequence", characters(U"["), false, {Verdict::kReadMore, 0}},
      {"\"O\" may begin a sequence", characters(U"O"), false, {Verdict::kReadMore, 0}},
      {"an unknown sequence", characters(U"[99;7~"), false, {Verdict::kNoCode, 6}},
      {"an unknown sequence, keys behind", characters(U"[1;3Axy"), true, {Verdict::kNoCode, 5}},
      {"an unknown keypad key", characters(U"Oz"), false, {Verdict::kNoCode, 2}},
      {"a sequence not yet ended", characters(U"[1;3"), false, {Verdict::kReadMore, 0}},
      {"a sequence cut short", characters(U"[1;3"), true, {Verdict::kNoCode, 4}},
      {"no sequence after \"[\"", characters(U"[\x01"), true, {Verdict::kNoCode, 1}},
      {"a key breaks a sequence",
       characters(U"[1") + function_key(KEY_UP),
       true,
       {Verdict::kNoCode, 1}},
      {"a late device attributes answer", characters(U"[?62;4;22c"), false, {Verdict::kNoCode, 10}},
      {"a late kitty answer", characters(U"_Gi=31;OK\x1b\\"), false, {Verdict::kNoCode, 11}},
      {"a kitty answer not yet ended", characters(U"_Gi=31;OK"), false, {Verdict::kReadMore, 0}},
      {"a kitty answer cut short: held", characters(U"_Gi=31"), true, {Verdict::kHold, 6}},
      {"a device attributes answer cut short: held", characters(U"[?6"), true, {Verdict::kHold, 3}},
      {"a cut sequence that is no answer", characters(U"[2"), true, {Verdict::kNoCode, 2}},
      {"Alt+_", characters(U"_x"), true, {Verdict::kNoCode, 1}},
      {"a run longer than any sequence",
       characters(U"[" + std::u32string(200, U'1')),
       false,
       {Verdict::kNoCode, 1}},
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(read_after_escape(c.after, c.nothing_more), c.expected) << c.name;
  }
}

// The start of an answer held from one read, given again with what the next read brought: its
// rest completes it (and is dropped with it); anything else leaves the held start alone and
// stays keys of its own.
TEST(KeyMapping, AHeldAnswerTakesItsRestAndNothingElse) {
  using Verdict = EscapeReading::Verdict;
  struct HeldCase {
    const char* name;
    // The whole list since the Esc: the held inputs first, then the new ones.
    std::vector<CursesInput> after;
    // How many inputs at the front were held before. It changes the result: "[2" with one held
    // consumes 1 and leaves the digit as a key, while the same list with nothing held consumes 2.
    std::size_t held;
    bool nothing_more;
    EscapeReading expected;
  };
  // When new input cannot continue the answer, the consumed count falls back to the held count:
  // "[?6x" with 3 held consumes 3 and leaves x. The last row has 2 + 127 = 129 inputs with 128
  // held, so its final digit is left over although a digit would fit.
  const HeldCase cases[] = {
      {"the rest of a device attributes answer",
       characters(U"[?62;4c"),
       3,
       false,
       {Verdict::kNoCode, 7}},
      {"the rest and a typed key", characters(U"[?62;4c2"), 3, true, {Verdict::kNoCode, 7}},
      {"more of it, not yet its end", characters(U"[?62"), 3, false, {Verdict::kReadMore, 0}},
      {"more of it, then nothing: held again", characters(U"[?62;"), 3, true, {Verdict::kHold, 5}},
      {"the rest of a kitty answer",
       characters(U"_Gi=31;OK\x1b\\"),
       6,
       false,
       {Verdict::kNoCode, 11}},
      {"the answer's start split at its \"[\"",
       characters(U"[?1;2c"),
       1,
       false,
       {Verdict::kNoCode, 6}},
      {"a typed digit after Alt+[", characters(U"[2"), 1, true, {Verdict::kNoCode, 1}},
      {"a typed letter", characters(U"[?6x"), 3, true, {Verdict::kNoCode, 3}},
      {"an Esc", characters(U"[?6\x1b"), 3, true, {Verdict::kNoCode, 3}},
      {"a function key", characters(U"[?6") + function_key(KEY_UP), 3, true, {Verdict::kNoCode, 3}},
      {"past the longest answer",
       characters(U"[?" + std::u32string(127, U'1')),
       128,
       true,
       {Verdict::kNoCode, 128}},
  };
  for (const HeldCase& c : cases) {
    EXPECT_EQ(read_after_escape(c.after, c.nothing_more, c.held), c.expected) << c.name;
  }
}

// Whatever comes behind an Esc, the reading asks for more only while it may, and never takes
// more than it was given.
TEST(KeyMapping, EscapeReadingEndsOnEveryInput) {
  const std::u32string alphabet = U"[O_?;0123456789~ABcz\x1b\\\x01ç";
  std::vector<CursesInput> after;
  // The push comes after the checks, so each pass sees exactly length inputs, from the empty list
  // up to 299. The lists are growing prefixes of one string that starts with "[".
  for (std::size_t length = 0; length < 300; ++length) {
    const EscapeReading last = read_after_escape(after, true);
    EXPECT_NE(last.verdict, EscapeReading::Verdict::kReadMore) << length;
    EXPECT_LE(last.consumed, after.size()) << length;
    // Consuming nothing is right for the empty list alone; with input present it would mean no
    // progress.
    EXPECT_EQ(last.consumed == 0, after.empty()) << length;
    // The uneven step mixes digits, controls and letters: the first four indexes are 0, 7, 14 and
    // 22, which pick "[", 2, 9 and the control character 1.
    after.push_back(character(alphabet[(length * 7 + length / 3) % alphabet.size()]));
  }
}

TEST(KeyMapping, AlternativeSequencesCoverTheKeysTerminalsDisagreeOn) {
  std::set<int> keys;
  std::set<std::string> sequences;
  for (const KeySequence& alternative : alternative_key_sequences()) {
    // Adding 1 leaves the Esc out of the failure message, so a terminal showing it prints the text
    // instead of acting on it.
    EXPECT_EQ(alternative.sequence[0], '\033') << alternative.sequence + 1;
    EXPECT_TRUE(sequences.insert(alternative.sequence).second)
        << "twice: " << alternative.sequence + 1;
    // A sequence tied to a curses key without a code would be recognised and then yield no key.
    EXPECT_TRUE(map_curses_input(function_key(alternative.curses_key)).has_value())
        << alternative.sequence + 1;
    keys.insert(alternative.curses_key);
  }
  for (const char* needed : {"\033[1~", "\033[4~", "\033OH", "\033OF", "\033[[A", "\033OP"}) {
    EXPECT_EQ(sequences.count(needed), 1u) << needed + 1;
  }
  // The set counts a key once however many sequences lead to it, so 1 means at least one sequence.
  EXPECT_EQ(keys.count(KEY_HOME), 1u);
  EXPECT_EQ(keys.count(KEY_END), 1u);
  EXPECT_EQ(keys.count(KEY_F(1)), 1u);
}

}  // namespace
}  // namespace tavorin::terminal
