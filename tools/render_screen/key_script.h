#pragma once
// Key scripts for driving the program without a keyboard: the text types itself (UTF-8, each
// character as its code page 850 key) and names in angle brackets stand for the other keys:
// "<Enter>08<Down><Down><Enter>". "<lt>" types a "<".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavorin {

// The key codes of `script`, or nothing with `error` naming the first thing not understood.
std::optional<std::vector<int>> parse_key_script(std::string_view script, std::string& error);

}  // namespace tavorin
