#pragma once
// The page's keyboard as the console's key codes: the names a browser gives its keys
// (KeyboardEvent.key) and the text it types, both plain functions so the same codes come out
// as in the terminal and the window.

#include <optional>
#include <string_view>

namespace tavorin {

// The code of a named key ("ArrowUp", "F1", "Enter"...), or of Ctrl-C; nothing for keys that
// type text or that the program has no code for. `key` is KeyboardEvent.key.
std::optional<int> key_for_named_key(std::string_view key, bool ctrl);

}  // namespace tavorin
