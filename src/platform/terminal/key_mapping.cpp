#include "platform/terminal/key_mapping.h"

#include <curses.h>

#include <array>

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

}  // namespace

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
