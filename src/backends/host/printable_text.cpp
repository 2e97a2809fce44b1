/*
 * Walks the input from the front, each step copying one ASCII byte or one whole character, or else
 * escaping a single byte. A refused sequence costs only its first byte, so the scan resumes at the
 * very next one and every step shortens the input.
 */
#include "backends/host/printable_text.h"

namespace tavorin {
namespace {

void append_escaped(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

// The length of the UTF-8 character at the start of `bytes` when it is a well-formed one
// (shortest form, no surrogate, at most U+10FFFF) from U+00A0 on, else 0.
std::size_t printable_character_length(std::string_view bytes) {
  // Reads the first byte unchecked, so `bytes` must not be empty.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the smallest code that needs that many bytes: E0 80 AF decodes to 0x2F,
  // below 0x800, and is refused.
  const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < shortest[length] || code < 0xA0 || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

std::string printable_text(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    // A backslash becomes "\x5c", so that typed text looking like an escape cannot be mistaken for
    // an escaped byte.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += static_cast<char>(byte);
      bytes.remove_prefix(1);
      continue;
    }
    const std::size_t length = byte >= 0x80 ? printable_character_length(bytes) : 0;
    if (length > 0) {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
      continue;
    }
    append_escaped(out, byte);
    bytes.remove_prefix(1);
  }
  return out;
}

}  // namespace tavorin
