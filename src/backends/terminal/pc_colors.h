#pragma once
// How a PC attribute byte is shown by a curses terminal.

#include <cstdint>

namespace tavorin::terminal {

enum class ColorDepth {
  kMonochrome,  // no colours: brightness as bold, a light grey background as reverse video
  kEight,       // eight colours: bright foregrounds through bold
  kSixteen,     // sixteen colours or more: bright foregrounds as colours 8-15
};

// A curses colour pair and the video attributes that go with it.
struct CellStyle {
  short pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// Curses colour number of PC colour `pc_color` (0-7: black, blue, green, cyan, red, magenta,
// brown, light grey); curses orders red and blue the other way round.
short curses_color(int pc_color);

// How colours become curses pairs. Pair 0 shows the terminal's own default colours, which need
// not be light grey on black, so every combination gets a pair of its own; only a terminal with
// too few pairs (the Linux console has 64) uses pair 0 for light grey on black, after
// assume_default_colors() has said that its defaults are those.
struct ColorLayout {
  ColorDepth depth = ColorDepth::kMonochrome;
  bool pair_zero_is_grey_on_black = false;
  friend bool operator==(const ColorLayout&, const ColorLayout&) = default;
};

// Number of foreground and background combinations at `depth` (16 x 8, 8 x 8, or 1).
int color_combinations(ColorDepth depth);

// The layout for a terminal with `colors` colours and `pairs` colour pairs.
ColorLayout choose_color_layout(bool has_colors, int colors, int pairs);

// The pair that shows foreground `foreground` (0-15 at kSixteen, 0-7 otherwise) on PC
// background `background` (0-7).
short color_pair_for(int foreground, int background, bool pair_zero_is_grey_on_black);

// The style of attribute byte `attr`: bits 0-3 foreground (bit 3 bright), 4-6 background,
// bit 7 blink.
CellStyle style_for_attribute(std::uint8_t attr, ColorLayout layout);

}  // namespace tavorin::terminal
