#pragma once

#include <string_view>

namespace tavorin {

class Console;
struct ColorScheme;

// Shows the character being trained in large block letters in the "Letra" window (rows 8-19,
// columns 40-59), the glyph at rows 11-18 from column 46. `shown` is one code page 850
// character as the character table shows it. Leaves the window on the screen.
void DISPLAY_(Console& console, const ColorScheme& colors, std::string_view shown);

// Writes `text` in large letters on rows row + 1 to row + 8 from `column`, eight columns per
// character, each set pixel as `fill` and each clear one as a blank, in the standard colour
// of `color_string`. The colour is as it was on return.
void BANNER_(Console& console, int row, int column, std::string_view text,
             std::string_view color_string, std::string_view fill);

}  // namespace tavorin
