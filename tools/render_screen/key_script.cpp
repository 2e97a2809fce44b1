/*
 * Turns a typed script into the key codes a program would read, in order. A single offset walks
 * the script: at a "<" the text up to the next ">" is looked up in a name table, and anything else
 * is decoded as one UTF-8 character and mapped to its code page 850 byte. The first piece that
 * fits neither path ends parsing with an error, and the keys gathered so far are dropped.
 */
#include "render_screen/key_script.h"

#include <array>
#include <cctype>
#include <utility>

#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {
namespace {

// Names must be entered in lower case, because the lookup folds only the script's name and then
// compares exactly. Several names may share a code, as "del" and "delete" do.
constexpr std::array<std::pair<std::string_view, int>, 20> kNamedKeys = {{
    {"enter", key::kEnter},
    {"esc", key::kEsc},
    {"f1", key::kF1},
    {"up", key::kUp},
    {"down", key::kDown},
    {"left", key::kLeft},
    {"right", key::kRight},
    {"home", key::kHome},
    {"end", key::kEnd},
    {"pgup", key::kPgUp},
    {"pgdn", key::kPgDn},
    {"tab", key::kTab},
    {"backspace", key::kBackspace},
    {"bs", key::kBackspace},
    {"del", key::kDelete},
    {"delete", key::kDelete},
    {"ins", key::kInsert},
    {"insert", key::kInsert},
    {"space", ' '},
    {"lt", '<'},
}};

std::optional<int> named_key(std::string_view name) {
  std::string lower;
  for (const char c : name) {
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (const auto& [key_name, code] : kNamedKeys) {
    if (key_name == lower) {
      return code;
    }
  }
  return std::nullopt;
}

// One UTF-8 character at `at`, advancing it; nothing when malformed.
std::optional<char32_t> decode(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) {
    return lead;
  }
  // Counts the continuation bytes the lead byte calls for; 0 marks a byte that cannot start a
  // character.
  const std::size_t length = (lead & 0xE0) == 0xC0   ? 1
                             : (lead & 0xF0) == 0xE0 ? 2
                             : (lead & 0xF8) == 0xF0 ? 3
                                                     : 0;
  if (length == 0) {
    return std::nullopt;
  }
  // Keeps the lead byte's payload bits: for C3 A7, 0xC3 & 0x1F is 3, and (3 << 6) | 0x27 gives
  // U+00E7.
  char32_t code_point = lead & (0x3F >> length);
  for (std::size_t i = 0; i < length; ++i) {
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return code_point;
}

}  // namespace

std::optional<std::vector<int>> parse_key_script(std::string_view script, std::string& error) {
  std::vector<int> keys;
  std::size_t at = 0;
  while (at < script.size()) {
    if (script[at] == '<') {
      const std::size_t close = script.find('>', at);
      if (close == std::string_view::npos) {
        error = "unclosed '<' at offset " + std::to_string(at);
        return std::nullopt;
      }
      // "<>" yields an empty name, which matches no entry and is reported as unknown.
      const std::string_view name = script.substr(at + 1, close - at - 1);
      const std::optional<int> code = named_key(name);
      if (!code) {
        error = "unknown key <" + std::string(name) + ">";
        return std::nullopt;
      }
      keys.push_back(*code);
      at = close + 1;
      continue;
    }
    // decode moves the offset even when it fails, so the start is kept for quoting the consumed
    // bytes in the error.
    const std::size_t start = at;
    const std::optional<char32_t> code_point = decode(script, at);
    const std::optional<std::uint8_t> byte =
        code_point ? unicode_to_cp850(*code_point) : std::nullopt;
    if (!byte || !key::is_printable(*byte)) {
      error = "no key types \"" + std::string(script.substr(start, at - start)) + "\"";
      return std::nullopt;
    }
    keys.push_back(*byte);
  }
  return keys;
}

}  // namespace tavorin
