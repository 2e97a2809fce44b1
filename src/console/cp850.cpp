/*
 * Converts UTF-8 text to code page 850, one byte for each character, with '?' for a character the
 * page lacks.
 */
#include "console/cp850.h"

namespace tavorin {

std::string utf8_to_cp850(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    std::size_t length = 1;
    char32_t code_point = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
      length = 2;
      code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      length = 3;
      code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead < 0xF8) {
      length = 4;
      code_point = lead & 0x07;
    } else if (lead >= 0x80) {
      out += '?';
      ++at;
      continue;
    }
    // A sequence cut short or broken costs one '?' and one byte, so the next byte is read afresh:
    // C3 41 gives "?A". Well-formed C3 A9 joins 3 and 0x29 into 0xE9.
    bool well_formed = at + length <= utf8.size();
    for (std::size_t i = 1; well_formed && i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      well_formed = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!well_formed) {
      out += '?';
      ++at;
      continue;
    }
    const std::optional<std::uint8_t> byte = unicode_to_cp850(code_point);
    out += byte ? static_cast<char>(*byte) : '?';
    at += length;
  }
  return out;
}

}  // namespace tavorin
