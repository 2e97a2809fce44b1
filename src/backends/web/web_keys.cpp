#include "backends/web/web_keys.h"

#include <array>
#include <utility>

#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {

std::optional<int> key_for_named_key(std::string_view key, bool ctrl) {
  if (ctrl && (key == "c" || key == "C")) {
    return 3;
  }
  static constexpr std::array<std::pair<std::string_view, int>, 16> kNamed = {{
      {"Home", key::kHome},
      {"End", key::kEnd},
      {"PageUp", key::kPgUp},
      {"PageDown", key::kPgDn},
      {"ArrowUp", key::kUp},
      {"ArrowDown", key::kDown},
      {"ArrowLeft", key::kLeft},
      {"ArrowRight", key::kRight},
      {"Insert", key::kInsert},
      {"Delete", key::kDelete},
      {"Backspace", key::kBackspace},
      {"Tab", key::kTab},
      {"Enter", key::kEnter},
      {"Escape", key::kEsc},
      {"Esc", key::kEsc},
      {"F1", key::kF1},
  }};
  for (const auto& [name, code] : kNamed) {
    if (key == name) {
      return code;
    }
  }
  // "F2" to "F12".
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (const char digit : key.substr(1)) {
      if (digit < '0' || digit > '9') {
        return std::nullopt;
      }
      number = number * 10 + (digit - '0');
    }
    if (number >= 2 && number <= 12) {
      return key::function_key(number);
    }
  }
  return std::nullopt;
}

}  // namespace tavorin
