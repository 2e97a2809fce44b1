#pragma once

#include <string>
#include <string_view>

namespace tavorin {

// `bytes` made safe to print on a terminal, such as a command-line word echoed in a message:
// printable ASCII and whole UTF-8 characters from U+00A0 on stay as they are; control
// characters (C0, DEL, C1), bytes that are no UTF-8 and the backslash are written as "\xHH",
// so that nothing given can move the cursor, change colours or talk to the terminal.
std::string printable_text(std::string_view bytes);

}  // namespace tavorin
