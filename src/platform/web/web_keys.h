#pragma once
// The page's keyboard as the console's key codes: the names a browser gives its keys
// (KeyboardEvent.key) and the text it types, both plain functions so the same codes come out
// as in the terminal and the window.

#include <optional>
#include <string_view>
#include <vector>

namespace tavorin {

// The code of a named key ("ArrowUp", "F1", "Enter"...), or of Ctrl-C; nothing for keys that
// type text or that the program has no code for. `key` is KeyboardEvent.key.
std::optional<int> key_for_named_key(std::string_view key, bool ctrl);

// The codes of typed UTF-8 text: each character that code page 850 has and that prints, in
// order; the others are dropped.
std::vector<int> keys_for_typed_text(std::string_view utf8);

}  // namespace tavorin
