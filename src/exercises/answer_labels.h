#pragma once
// How a recorded answer names what sounded and what was pressed: in UTF-8, so that the record
// reads the same in a report, a spreadsheet or the page.

#include <string>
#include <string_view>

namespace tavorin {

// The character of code 1-44 as a student types it: its small letter ("a", "ç", "à") or
// its sign; empty for any other code.
std::string character_label(int code);

// A key as the key table gives it: a printable key as its character, any other in angle
// brackets ("<Enter>", "<Up>", "<F2>"); empty for no key.
std::string key_label(int code);

// The code 1-44 of a character_label(), or 0.
int character_code(std::string_view label);

}  // namespace tavorin
