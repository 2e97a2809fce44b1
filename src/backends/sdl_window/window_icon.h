#pragma once

#include <array>
#include <cstdint>

namespace tavorin {

inline constexpr int kWindowIconSizePx = 64;

// The program's icon (share/tavorin.svg) for the window's title bar and task switcher:
// 0xRRGGBBAA per pixel, row by row.
extern const std::array<std::uint32_t, kWindowIconSizePx * kWindowIconSizePx> kWindowIconRgba;

}  // namespace tavorin
