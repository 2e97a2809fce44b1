#pragma once
// The text screen in high contrast, for students with low vision: every attribute becomes
// bright white on black, but the lit menu item or the field being edited, which becomes black
// on white so that it still stands out; blinking stays.

#include <optional>

#include "platform/display.h"
#include "platform/screen_text.h"

namespace tavorin {

CellGrid high_contrast(const CellGrid& cells, const std::optional<ScreenRegion>& lit);

}  // namespace tavorin
