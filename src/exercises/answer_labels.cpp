/*
 * Turns character codes and key codes into the UTF-8 names kept with a recorded answer, and turns
 * a character's name back into its code by comparing it with the labels made here.
 */
#include "exercises/answer_labels.h"

#include <array>
#include <string_view>
#include <utility>

#include "morse/alphabets.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {

std::string character_label(int code) {
  const MorseCharacter* character = find_morse(code);
  // A code outside the table, such as the word space 45, ends here with an empty label.
  if (character == nullptr || character->lesson_keys.empty()) {
    return {};
  }
  // The first accepted key is the small letter, or the sign itself.
  return cp850_to_utf8(character->lesson_keys.substr(0, 1));
}

std::string key_label(int code) {
  if (code == key::kNone) {
    return {};
  }
  // Tested before the names, so a printable code is one code page 850 byte and never gets angle
  // brackets.
  if (key::is_printable(code)) {
    return cp850_to_utf8(std::string(1, static_cast<char>(code)));
  }
  static constexpr std::array<std::pair<int, std::string_view>, 15> kNames = {{
      {key::kHome, "Home"},
      {key::kPgDn, "PgDn"},
      {key::kRight, "Right"},
      {key::kUp, "Up"},
      {key::kEnd, "End"},
      {key::kDelete, "Delete"},
      {key::kBackspace, "Backspace"},
      {key::kTab, "Tab"},
      {key::kEnter, "Enter"},
      {key::kPgUp, "PgUp"},
      {key::kLeft, "Left"},
      {key::kInsert, "Insert"},
      {key::kDown, "Down"},
      {key::kEsc, "Esc"},
      {key::kF1, "F1"},
  }};
  for (const auto& [known, name] : kNames) {
    if (known == code) {
      return "<" + std::string(name) + ">";
    }
  }
  // F1 has its name in the table above, so the count starts at 2.
  for (int number = 2; number <= 12; ++number) {
    if (key::function_key(number) == code) {
      return "<F" + std::to_string(number) + ">";
    }
  }
  return "<" + std::to_string(code) + ">";
}

// Labels each table row afresh and compares, so the names cannot drift from character_label().
// Codes start at 1, which leaves 0 free for no match.
int character_code(std::string_view label) {
  for (const MorseCharacter& character : morse_table()) {
    if (character_label(character.code) == label) {
      return character.code;
    }
  }
  return 0;
}

}  // namespace tavorin
