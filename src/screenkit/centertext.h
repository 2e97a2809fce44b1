#pragma once

#include <string_view>

#include "console/console.h"

namespace tavorin {

// The column that centres a text of `length` on an 80-column row: the whole part of
// |length / 2 - 40|, which is (80 - length) div 2 up to 80 characters.
int centred_column(std::size_t length);

// Writes `text` centred on `row` in the standard colour of `color_string`.
void CENTERTEXT(Console& console, int row, std::string_view text, std::string_view color_string);

}  // namespace tavorin
