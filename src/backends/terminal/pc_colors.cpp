#include "backends/terminal/pc_colors.h"

#include <array>

namespace tavorin::terminal {
namespace {

constexpr int kLightGreyOnBlack = 7 * 8 + 0;

}  // namespace

short curses_color(int pc_color) {
  // Curses: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
  static constexpr std::array<short, 8> kFromPc = {0, 4, 2, 6, 1, 5, 3, 7};
  return static_cast<short>(kFromPc[static_cast<std::size_t>(pc_color & 7)] + (pc_color & 8));
}

short color_pair_for(int foreground, int background, bool pair_zero_is_grey_on_black) {
  const int index = foreground * 8 + background;
  // The exclusive-or swaps the light grey on black combination with pair 0 and keeps every
  // other one in place.
  return static_cast<short>(pair_zero_is_grey_on_black ? index ^ kLightGreyOnBlack : index + 1);
}

int color_combinations(ColorDepth depth) {
  switch (depth) {
    case ColorDepth::kMonochrome:
      return 1;
    case ColorDepth::kEight:
      return 64;
    case ColorDepth::kSixteen:
      return 128;
  }
  return 1;
}

ColorLayout choose_color_layout(bool has_colors, int colors, int pairs) {
  if (!has_colors) {
    return {};
  }
  for (const ColorDepth depth : {ColorDepth::kSixteen, ColorDepth::kEight}) {
    if (colors < (depth == ColorDepth::kSixteen ? 16 : 8)) {
      continue;
    }
    if (pairs > color_combinations(depth)) {
      return {depth, false};
    }
    if (pairs == color_combinations(depth)) {
      return {depth, true};
    }
  }
  return {};
}

CellStyle style_for_attribute(std::uint8_t attr, ColorLayout layout) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  CellStyle style;
  style.blink = (attr & 0x80) != 0;
  switch (layout.depth) {
    case ColorDepth::kMonochrome:
      // As a monochrome PC display: only a light grey background is inverse video, so that
      // the enhanced colour (made black on light grey, console/color_string.h) stands out from
      // windows of any other background.
      style.bold = (foreground & 8) != 0;
      style.reverse = background == 7;
      break;
    case ColorDepth::kEight:
      style.bold = (foreground & 8) != 0;
      style.pair = color_pair_for(foreground & 7, background, layout.pair_zero_is_grey_on_black);
      break;
    case ColorDepth::kSixteen:
      style.pair = color_pair_for(foreground, background, layout.pair_zero_is_grey_on_black);
      break;
  }
  return style;
}

}  // namespace tavorin::terminal
