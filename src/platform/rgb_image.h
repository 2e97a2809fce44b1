#pragma once

#include <cstdint>
#include <vector>

namespace tavorin {

// A picture of the graphics adapter as it would appear on the monitor, 0xRRGGBB per pixel.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row, width * height entries

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

}  // namespace tavorin
