#pragma once

#include <string_view>

#include "console/console.h"

namespace tavorin {

// A single-line frame: the top and left edges and the top-left and bottom-left corners take
// `first`, the bottom and right edges and the other two corners take `second`. A bright
// color_string first looks raised, a dark one first sunken. The inside is left untouched and the
// colour color_string is as it was.
void BOX3D(Console& console, int top, int left, int bottom, int right, std::string_view first,
           std::string_view second);

}  // namespace tavorin
