#pragma once

#include <string_view>

namespace tavorin {

struct ProgramState;

// Shows a menu button pressed: its frame redrawn sunken (the main screen's colours swapped),
// held for 250 ms, then `screen` (the whole screen as it was saved) put back.
void press_button(ProgramState& state, int top, int left, int bottom, int right,
                  std::string_view screen);

}  // namespace tavorin
