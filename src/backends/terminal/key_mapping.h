#pragma once
// Turning what ncurses reads into the console's key codes. Kept apart from the terminal session
// so that the mapping can be checked case by case without a terminal.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavorin::terminal {

// One result of wget_wch(): either a function key (KEY_CODE_YES, `value` is a KEY_* code) or a
// character (OK, `value` is its Unicode code point).
struct CursesInput {
  bool function_key = false;
  std::uint32_t value = 0;
};

// The console key code for `input`, or nothing when the key has no code (a character code page
// 850 lacks, a function key the program does not use). Control characters keep their PC codes,
// so Ctrl-C is 3 (PgDn) and Ctrl-S is 19 (Left), as the PC keyboard run-time gives them.
std::optional<int> map_curses_input(CursesInput input);

// What an Esc read from the terminal stands for, given `after`: the inputs that were already
// waiting behind it, read one at a time. A terminal sends a key pressed with Alt as Esc and the
// key in one write, and its own answers and the keys ncurses does not know as Esc and a control
// sequence; only an Esc with nothing behind it is the Esc key. So:
//   - nothing behind (`nothing_more`, no input left): the Esc key;
//   - "[" and a control sequence (up to its final byte), "O" and one character, or a terminal
//     answer (terminal_reply.h): the whole sequence, dropped as a key with no code;
//   - any other character or function key: that key with Alt, dropped as a key with no code.
// `consumed` counts the inputs of `after` that go with the Esc; the rest are keys of their own.
// kReadMore asks for the next input; it is never the verdict when `nothing_more`.
//
// A terminal's answer may come in two reads over a slow link ("\e[?6", and "2;4c" a moment
// later), and its rest must not be typed. So when nothing more is there and what was read can
// still become an answer, the verdict is kHold: keep all of `after`, and give it again with
// the inputs of the next read, if they come within kAnswerPatience of the Esc, with `held`
// counting the inputs that were kept. What does not go on as an answer then leaves the held
// inputs alone (`consumed` is `held`), as a key with no code, and the new inputs stay keys.
// A held start that waits longer is dropped whole.
struct EscapeReading {
  enum class Verdict { kReadMore, kEscapeKey, kNoCode, kHold };
  Verdict verdict = Verdict::kReadMore;
  std::size_t consumed = 0;
  friend bool operator==(const EscapeReading&, const EscapeReading&) = default;
};
EscapeReading read_after_escape(std::span<const CursesInput> after, bool nothing_more,
                                std::size_t held = 0);
inline constexpr std::chrono::milliseconds kAnswerPatience{500};

// A byte sequence some terminal sends for a key whose terminfo entry names another one: tmux
// sends "\e[1~" for Home whatever TERM says, the Linux console "\e[[A" for F1, rxvt "\e[7~".
struct KeySequence {
  const char* sequence;
  int curses_key;
};

// The alternatives registered with define_key() when the session starts.
std::span<const KeySequence> alternative_key_sequences();

}  // namespace tavorin::terminal
