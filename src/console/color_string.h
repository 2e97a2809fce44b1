#pragma once
// Colour strings: "gr+/b", "w+/bg,r+/b", ",w/n". Slot 1 is the standard colour, slot 2 the
// enhanced one (the current prompt, the field being edited). A colour string sets only the slots it
// gives; the empty colour string resets both to white on black and black on white.

#include <cstdint>
#include <string_view>

namespace tavorin {

struct ColorState {
  std::uint8_t standard = 0x07;
  std::uint8_t enhanced = 0x70;
  friend bool operator==(const ColorState&, const ColorState&) = default;
};

// The attribute byte of one slot such as "gr+/b" or "w+/bg*": foreground and background from
// n b g bg r rb gr w, "+" for a bright foreground, "*" for blink. Letters are read in any case.
std::uint8_t parse_color_slot(std::string_view slot);

// The enhanced colour `enhanced` as a display shows it: in colour as it is; without colour as
// a monochrome PC display shows a lit prompt, black on light grey (inverse video), blinking
// when it blinks, since a brighter or other colour would look like every other prompt.
std::uint8_t shown_enhanced(std::uint8_t enhanced, bool color);

// `current` with the slots that `color_string` gives replaced.
ColorState apply_color_string(ColorState current, std::string_view color_string);

}  // namespace tavorin
