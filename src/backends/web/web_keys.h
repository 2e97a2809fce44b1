#pragma once
// The page's keyboard as the console's key codes: the names a browser gives its keys
// (KeyboardEvent.key) and the text it types, both plain functions so the same codes come out
// as in the terminal and the window. The page sends every key that has a name and no text;
// the table here alone decides which of them are keys of the program.

#include <optional>
#include <string>
#include <string_view>

namespace tavorin {

// The code of a named key ("ArrowUp", "F1", "Enter"...), or of Ctrl-C; nothing for keys that
// type text or that the program has no code for. `key` is KeyboardEvent.key.
std::optional<int> key_for_named_key(std::string_view key, bool ctrl);

// The names of the keys whose action in the browser (help, find, reload, scrolling...) the
// program's own replaces, one a line, for the page to keep from the browser.
std::string names_kept_from_browser();

}  // namespace tavorin
