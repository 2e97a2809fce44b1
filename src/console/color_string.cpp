/*
 * Turns colour strings into attribute bytes. apply_color_string() splits the string at its commas
 * and hands each slot given to parse_color_slot(), which has color_number() read both sides of the
 * slash and then adds the bright and blink bits.
 */
#include "console/color_string.h"

#include <cctype>
#include <string>

namespace tavorin {
namespace {

// Sums one bit a letter, blue 1, green 2 and red 4, so "gr" gives 6; a "w" anywhere wins with 7,
// and "n" or no letters give 0.
std::uint8_t color_number(std::string_view letters) {
  std::string lower;
  for (const char c : letters) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  // The pair "gr" is brown and "bg" cyan; the order of the letters does not matter.
  const bool has_r = lower.find('r') != std::string::npos;
  const bool has_g = lower.find('g') != std::string::npos;
  const bool has_b = lower.find('b') != std::string::npos;
  if (lower.find('w') != std::string::npos) {
    return 7;
  }
  return static_cast<std::uint8_t>((has_b ? 1 : 0) | (has_g ? 2 : 0) | (has_r ? 4 : 0));
}

}  // namespace

std::uint8_t parse_color_slot(std::string_view slot) {
  const std::size_t slash = slot.find('/');
  const std::string_view foreground = slot.substr(0, slash);
  const std::string_view background =
      slash == std::string_view::npos ? std::string_view{} : slot.substr(slash + 1);

  std::uint8_t attr =
      static_cast<std::uint8_t>(color_number(foreground) | (color_number(background) << 4));
  // The marks count on either side of the slash: "w+/bg*" is 7, plus 3 in the high nibble (0x37),
  // then 0x08 and 0x80, giving 0xBF.
  if (slot.find('+') != std::string_view::npos) {
    attr |= 0x08;
  }
  if (slot.find('*') != std::string_view::npos) {
    attr |= 0x80;
  }
  return attr;
}

std::uint8_t shown_enhanced(std::uint8_t enhanced, bool color) {
  return color ? enhanced : static_cast<std::uint8_t>(0x70 | (enhanced & 0x80));
}

ColorState apply_color_string(ColorState current, std::string_view color_string) {
  if (color_string.empty()) {
    return ColorState{};
  }
  const std::size_t comma = color_string.find(',');
  const std::string_view standard = color_string.substr(0, comma);
  if (!standard.empty()) {
    current.standard = parse_color_slot(standard);
  }
  if (comma != std::string_view::npos) {
    std::string_view enhanced = color_string.substr(comma + 1);
    // Whatever follows a second comma is dropped.
    enhanced = enhanced.substr(0, enhanced.find(','));
    if (!enhanced.empty()) {
      current.enhanced = parse_color_slot(enhanced);
    }
  }
  return current;
}

}  // namespace tavorin
