#include "native/banner.h"

#include <cstdint>

#include "platform/vga_fonts.h"

namespace tavorin {
namespace {

constexpr char kSetPixel = '\xB2';  // "▓": a placeholder the callers replace with their fill

}  // namespace

std::string BANNER(int row_number, std::string_view text) {
  const auto row = static_cast<std::size_t>(static_cast<std::uint16_t>(row_number - 1) & 7U);
  std::string result;
  result.reserve(8 * text.size());
  for (const char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    // The ROM font holds codes 0-127 only; the bytes after it are no glyphs, so the upper
    // half draws as blanks (the screens draw their accented letters by hand).
    const std::uint8_t bits = code < 128 ? glyph_rows(kVgaFont8x8, code)[row] : 0;
    for (int bit = 7; bit >= 0; --bit) {
      result += (bits >> bit) & 1U ? kSetPixel : ' ';
    }
  }
  return result;
}

}  // namespace tavorin
