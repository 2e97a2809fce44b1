#include "backends/web/web_keys.h"

#include <array>

#include "platform/key_codes.h"

namespace tavorin {
namespace {

struct NamedKey {
  std::string_view name;
  int code;
  // Whether the page keeps the key's action from the browser. Insert and Delete still edit the
  // page's own input field; F11 and F12 stay the browser's full screen and developer tools.
  bool kept_from_browser;
};

constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"Home", key::kHome, true},
    {"End", key::kEnd, true},
    {"PageUp", key::kPgUp, true},
    {"PageDown", key::kPgDn, true},
    {"ArrowUp", key::kUp, true},
    {"ArrowDown", key::kDown, true},
    {"ArrowLeft", key::kLeft, true},
    {"ArrowRight", key::kRight, true},
    {"Insert", key::kInsert, false},
    {"Delete", key::kDelete, false},
    {"Backspace", key::kBackspace, true},
    {"Tab", key::kTab, true},
    {"Enter", key::kEnter, true},
    {"Escape", key::kEsc, true},
    {"Esc", key::kEsc, false},  // the name older browsers give Escape
    {"F1", key::kF1, true},
    {"F2", key::function_key(2), true},
    {"F3", key::function_key(3), true},
    {"F4", key::function_key(4), true},
    {"F5", key::function_key(5), true},
    {"F6", key::function_key(6), true},
    {"F7", key::function_key(7), true},
    {"F8", key::function_key(8), true},
    {"F9", key::function_key(9), true},
    {"F10", key::function_key(10), true},
    {"F11", key::function_key(11), false},
    {"F12", key::function_key(12), false},
}};

}  // namespace

std::optional<int> key_for_named_key(std::string_view key, bool ctrl) {
  if (ctrl && (key == "c" || key == "C")) {
    return key::kCtrlC;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.name) {
      return named.code;
    }
  }
  return std::nullopt;
}

std::string names_kept_from_browser() {
  std::string names;
  for (const NamedKey& named : kNamedKeys) {
    if (named.kept_from_browser) {
      names += named.name;
      names += '\n';
    }
  }
  return names;
}

}  // namespace tavorin
