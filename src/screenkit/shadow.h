#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tavorin {

// A copy of a saved screen image with every attribute byte set to the low byte of
// `attribute` and every character byte kept.
std::string REPLATTR(std::string_view image, int attribute);

// The drop shadow of a window over (top, left, bottom, right): a strip two columns wide to its
// right from one row below its top, and a strip one row high below it from two columns in,
// where the screen keeps its characters but takes `attribute` (8 on a colour display, else 7,
// when none is given). Strips that would leave the screen shrink or vanish.
void SHADOW(Console& console, int top = 0, int left = 0, int bottom = kScreenRows - 1,
            int right = kScreenColumns - 1, std::optional<int> attribute = std::nullopt);

}  // namespace tavorin
