/*
 * Converts text between UTF-8 and code page 850, going through Unicode code points in both
 * directions. A sequence that cannot be decoded, or a character the code page lacks, becomes a
 * question mark, so that direction can lose text.
 */
#include "platform/cp850.h"

namespace tavorin {

// The value is encoded as given, without a range check. E9h takes two bytes, C3h and A9h.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

std::string utf8_to_cp850(std::string_view utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    // The loop depends on this call moving at forward, even on malformed input, as nothing else
    // does.
    const std::optional<char32_t> code_point = decode_utf8_at(utf8, at);
    const std::optional<std::uint8_t> byte =
        code_point ? unicode_to_cp850(*code_point) : std::nullopt;
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::string cp850_to_utf8(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    append_utf8(out, cp850_to_unicode(static_cast<std::uint8_t>(byte)));
  }
  return out;
}

}  // namespace tavorin
