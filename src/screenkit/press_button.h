#pragma once

#include <string_view>

namespace tavorin {

class Console;
struct ColorScheme;

// Shows a menu button pressed: its frame redrawn sunken (the main screen's colours swapped),
// held for 250 ms, then `screen` (the whole screen as it was saved) put back.
void press_button(Console& console, const ColorScheme& colors, int top, int left, int bottom,
                  int right, std::string_view screen);

}  // namespace tavorin
