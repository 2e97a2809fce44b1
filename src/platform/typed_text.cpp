/*
 * Decodes UTF-8 one code point at a time and keeps those whose code page 850 byte prints.
 */
#include "platform/typed_text.h"

#include <cstdint>
#include <optional>

#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {

std::vector<int> keys_for_typed_text(std::string_view utf8) {
  std::vector<int> keys;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> code_point = decode_utf8_at(utf8, at);
    if (!code_point) {
      // The loop ends only if decode_utf8_at has moved `at` past the malformed bytes.
      continue;
    }
    const std::optional<std::uint8_t> byte = unicode_to_cp850(*code_point);
    if (byte && key::is_printable(*byte) && *byte != 0x7F) {
      keys.push_back(*byte);
    }
  }
  return keys;
}

}  // namespace tavorin
