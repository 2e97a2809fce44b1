#pragma once

#include <string>

#include "platform/rgb_image.h"

namespace tavorin {

// Writes `image` as an 8-bit RGB PNG file; false with `error` set when that fails.
bool write_png(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace tavorin
