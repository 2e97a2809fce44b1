#pragma once
// Typed text as the console's key codes, for the backends that receive what a key types as
// UTF-8 (the window's text events, the page's input events).

#include <string_view>
#include <vector>

namespace tavorin {

// The code page 850 bytes of typed UTF-8 text, one key each, in order. Characters that page
// lacks, control characters and malformed UTF-8 are dropped.
std::vector<int> keys_for_typed_text(std::string_view utf8);

}  // namespace tavorin
