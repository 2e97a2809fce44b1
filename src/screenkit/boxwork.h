#pragma once

#include <string_view>

namespace tavorin {

class Console;
struct ColorScheme;

// Work window kinds: the box and the warning take the scheme's colours; any other number, such
// as the plain one, draws in the colour string current at the call.
inline constexpr int kWindowBox = 1;
inline constexpr int kWindowWarning = 2;
inline constexpr int kWindowPlain = 10;

// A filled work window over rows top..bottom and columns left..right: the whole area in the
// fill colour, a frame inset one column at each side, the title centred on the first row
// inside the frame and, when asked, the drop shadow. Leaves the colour string and the cursor
// shape as it found them.
void BOXWORK(Console& console, const ColorScheme& colors, int top, int left, int bottom, int right,
             int kind, std::string_view title, bool shadow);

}  // namespace tavorin
