#pragma once
// The PC's code page 437 character fonts: 8 pixels wide, one byte per row (bit 7 leftmost),
// the rows of a character in order from the top, characters in code order.

#include <array>
#include <cstdint>
#include <span>

namespace tavorin {

extern const std::array<std::uint8_t, 256 * 8> kVgaFont8x8;
extern const std::array<std::uint8_t, 256 * 14> kVgaFont8x14;
extern const std::array<std::uint8_t, 256 * 16> kVgaFont8x16;

// The rows of character `code` in a font of `height` rows per character.
template <std::size_t N>
std::span<const std::uint8_t> glyph_rows(const std::array<std::uint8_t, N>& font,
                                         std::uint8_t code) {
  constexpr std::size_t height = N / 256;
  return std::span<const std::uint8_t>(font).subspan(code * height, height);
}

}  // namespace tavorin
