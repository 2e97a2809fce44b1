#pragma once

#include <string>

#include "platform/rgb_image.h"

namespace tavorin::terminal {

// `image` as a DEC sixel stream (256 colours chosen by libsixel); empty when libsixel fails.
std::string encode_sixel(const RgbImage& image);

}  // namespace tavorin::terminal
