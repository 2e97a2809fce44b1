#include "backends/terminal/key_mapping.h"

#include <curses.h>

#include <array>
#include <string>

#include "backends/terminal/terminal_reply.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin::terminal {
namespace {

std::optional<int> map_function_key(std::uint32_t curses_key) {
  switch (static_cast<int>(curses_key)) {
    case KEY_UP:
      return key::kUp;
    case KEY_DOWN:
      return key::kDown;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_HOME:
    case KEY_A1:    // keypad 7
    case KEY_FIND:  // "\e[1~" where terminfo has Home elsewhere
    case KEY_BEG:
      return key::kHome;
    case KEY_END:
    case KEY_C1:      // keypad 1
    case KEY_SELECT:  // "\e[4~" where terminfo has End elsewhere
      return key::kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return key::kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return key::kPgDn;
    case KEY_ENTER:
      return key::kEnter;
    case KEY_BACKSPACE:
      return key::kBackspace;
    case KEY_DC:
      return key::kDelete;
    case KEY_IC:
      return key::kInsert;
    case KEY_F(1):
      return key::kF1;
    default:
      for (int number = 2; number <= 12; ++number) {
        if (static_cast<int>(curses_key) == KEY_F(number)) {
          return key::function_key(number);
        }
      }
      return std::nullopt;
  }
}

std::optional<int> map_character(std::uint32_t code_point) {
  switch (code_point) {
    case 0:  // Ctrl-Space: no PC key code
      return std::nullopt;
    case '\n':  // Enter where the terminal sends a line feed
      return key::kEnter;
    case 0x7F:  // what most terminals send for Backspace
      return key::kBackspace;
    default:
      break;
  }
  if (code_point < 0x20) {
    return static_cast<int>(code_point);
  }
  if (code_point >= 0x80 && code_point < 0xA0) {  // C1 controls are no characters
    return std::nullopt;
  }
  const std::optional<std::uint8_t> byte = unicode_to_cp850(static_cast<char32_t>(code_point));
  if (!byte) {
    return std::nullopt;
  }
  return *byte;
}

// No control sequence a terminal sends is longer; a longer run is typing.
constexpr std::size_t kLongestSequence = 128;

using Verdict = EscapeReading::Verdict;

// After "[": parameter and intermediate bytes, then one final byte.
EscapeReading read_control_sequence(std::span<const CursesInput> after, bool nothing_more) {
  for (std::size_t i = 1; i < after.size() && i <= kLongestSequence; ++i) {
    const std::uint32_t c = after[i].value;
    if (after[i].function_key || c < 0x20 || c > 0x7E) {
      return {Verdict::kNoCode, 1};  // no sequence: Alt+[, then keys of their own
    }
    if (c >= 0x40) {
      return {Verdict::kNoCode, i + 1};
    }
  }
  if (after.size() > kLongestSequence) {
    return {Verdict::kNoCode, 1};
  }
  return nothing_more ? EscapeReading{Verdict::kNoCode, after.size()}
                      : EscapeReading{Verdict::kReadMore, 0};
}

// After "_": a terminal's answer to the graphics query, if it is one.
EscapeReading read_terminal_answer(std::span<const CursesInput> after, bool nothing_more) {
  std::u32string text;
  for (const CursesInput& input : after) {
    if (input.function_key) {
      break;
    }
    text += static_cast<char32_t>(input.value);
  }
  switch (scan_terminal_reply(text)) {
    case ReplyScan::kComplete:
      return {Verdict::kNoCode, text.size()};
    case ReplyScan::kNotReply:
      return {Verdict::kNoCode, 1};
    case ReplyScan::kIncomplete:
      break;
  }
  if (text.size() < after.size()) {  // a function key broke it off
    return {Verdict::kNoCode, 1};
  }
  return nothing_more ? EscapeReading{Verdict::kNoCode, after.size()}
                      : EscapeReading{Verdict::kReadMore, 0};
}

// Whether `after` is, or may still become, a terminal's answer: only characters, as answers are.
ReplyScan scan_answer(std::span<const CursesInput> after) {
  std::u32string text;
  for (const CursesInput& input : after) {
    if (input.function_key) {
      return ReplyScan::kNotReply;
    }
    text += static_cast<char32_t>(input.value);
  }
  return scan_terminal_reply(text);
}

EscapeReading read_sequence(std::span<const CursesInput> after, bool nothing_more) {
  if (after.empty()) {
    return nothing_more ? EscapeReading{Verdict::kEscapeKey, 0}
                        : EscapeReading{Verdict::kReadMore, 0};
  }
  const CursesInput first = after[0];
  if (first.function_key) {
    return {Verdict::kNoCode, 1};
  }
  switch (first.value) {
    case '[':
      return read_control_sequence(after, nothing_more);
    case '_':
      return read_terminal_answer(after, nothing_more);
    case 'O':
      if (after.size() >= 2 && !after[1].function_key) {
        return {Verdict::kNoCode, 2};
      }
      if (after.size() >= 2 || nothing_more) {
        return {Verdict::kNoCode, 1};
      }
      return {Verdict::kReadMore, 0};
    default:
      return {Verdict::kNoCode, 1};
  }
}

}  // namespace

EscapeReading read_after_escape(std::span<const CursesInput> after, bool nothing_more,
                                std::size_t held) {
  // Held inputs go on only as far as an answer does: to its end, or as far as was read.
  for (std::size_t length = held + 1; held > 0 && length <= after.size(); ++length) {
    const ReplyScan scan = scan_answer(after.first(length));
    if (scan == ReplyScan::kNotReply) {
      return {Verdict::kNoCode, held};
    }
    if (scan == ReplyScan::kComplete) {
      break;
    }
  }
  const EscapeReading reading = read_sequence(after, nothing_more);
  if (nothing_more && !after.empty() && reading.consumed == after.size() &&
      scan_answer(after) == ReplyScan::kIncomplete) {
    return {Verdict::kHold, after.size()};
  }
  return reading;
}

std::optional<int> map_curses_input(CursesInput input) {
  return input.function_key ? map_function_key(input.value) : map_character(input.value);
}

std::span<const KeySequence> alternative_key_sequences() {
  static const std::array<KeySequence, 23> sequences = {{
      // Arrows in both cursor-key modes, for terminals that ignore the keypad mode switch.
      {"\033[A", KEY_UP},     {"\033OA", KEY_UP},     {"\033[B", KEY_DOWN},  {"\033OB", KEY_DOWN},
      {"\033[C", KEY_RIGHT},  {"\033OC", KEY_RIGHT},  {"\033[D", KEY_LEFT},  {"\033OD", KEY_LEFT},
      {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[H", KEY_HOME},  {"\033OH", KEY_HOME},
      {"\033[4~", KEY_END},   {"\033[8~", KEY_END},   {"\033[F", KEY_END},   {"\033OF", KEY_END},
      {"\033OP", KEY_F(1)},   {"\033[11~", KEY_F(1)}, {"\033[[A", KEY_F(1)}, {"\033[5~", KEY_PPAGE},
      {"\033[6~", KEY_NPAGE}, {"\033[3~", KEY_DC},    {"\033[2~", KEY_IC},
  }};
  return sequences;
}

}  // namespace tavorin::terminal
