#pragma once

#include <string>
#include <string_view>

namespace tavorin {

// One pixel row of `text` drawn in the PC's 8x8 font: eight cells per character, leftmost
// pixel first, 0xB2 for a set pixel and a blank for a clear one, so the result is always
// 8 x text.size() bytes. Row 1 is the top and 8 the bottom; the row taken is
// (row_number - 1) AND 7 on the 16-bit value, so 9 is the top again and 0 the bottom.
// The text is drawn as given: callers trim it first.
std::string BANNER(int row_number, std::string_view text);

}  // namespace tavorin
