#pragma once
// Screen text is bytes, shown and read through code page 850, the page of Portuguese DOS.
// Sources write texts as readable UTF-8 literals with the _cp suffix; the literal is turned
// into code page bytes at compile time, so a character the page lacks fails the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavorin {

// What each byte looks like on a PC text screen under code page 850. The control range shows
// the glyphs the display adapter draws for it (0x01 is a smiling face), not control functions.
inline constexpr std::array<char32_t, 256> kCp850ToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The byte that shows `code_point`, or nothing when code page 850 has no such character.
// Control code points map to themselves, so a tab or a line feed stays a byte of its own.
constexpr std::optional<std::uint8_t> unicode_to_cp850(char32_t code_point) {
  if (code_point < 0x80) {
    return static_cast<std::uint8_t>(code_point);
  }
  for (std::size_t byte = 0x80; byte < kCp850ToUnicode.size(); ++byte) {
    if (kCp850ToUnicode[byte] == code_point) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  if (code_point == 0x2302) {  // the house glyph of 0x7F
    return std::uint8_t{0x7F};
  }
  return std::nullopt;
}

constexpr char32_t cp850_to_unicode(std::uint8_t byte) {
  return kCp850ToUnicode[byte];
}

// Decodes the UTF-8 sequence that starts at `at` and moves `at` past it; nothing for a
// malformed or truncated sequence, past whose first byte `at` then stands. The one decoder of
// the program: text from outside at run time, and the _cp literals at compile time.
constexpr std::optional<char32_t> decode_utf8_at(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) {
    return lead;
  }
  std::size_t continuation = 0;
  char32_t code_point = 0;
  if ((lead & 0xE0) == 0xC0) {
    continuation = 1;
    code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    continuation = 2;
    code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    continuation = 3;
    code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  std::size_t next = at;
  for (std::size_t i = 0; i < continuation; ++i, ++next) {
    if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
  }
  at = next;
  return code_point;
}

void append_utf8(std::string& out, char32_t code_point);

// A UTF-8 text from outside (a file name, a message) as code page 850 bytes for the screen;
// characters the page lacks, and malformed sequences, become "?".
std::string utf8_to_cp850(std::string_view utf8);

// Screen bytes as the UTF-8 text they show.
std::string cp850_to_utf8(std::string_view bytes);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  consteval Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
      chars[i] = text[i];
    }
  }
  static constexpr std::size_t size() { return N - 1; }  // without the terminating NUL
};

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes the UTF-8 sequence at `at`; a malformed or truncated one is a compile-time error.
template <std::size_t N>
constexpr Decoded decode_utf8(const Utf8Literal<N>& text, std::size_t at) {
  std::size_t next = at;
  const std::optional<char32_t> code_point =
      decode_utf8_at(std::string_view(text.chars, Utf8Literal<N>::size()), next);
  if (!code_point) {
    throw "malformed UTF-8 in a screen text";
  }
  return {*code_point, next - at};
}

template <Utf8Literal Text>
constexpr std::size_t encoded_length() {
  std::size_t count = 0;
  for (std::size_t at = 0; at < Text.size(); at += decode_utf8(Text, at).length) {
    ++count;
  }
  return count;
}

template <Utf8Literal Text>
constexpr auto encode_cp850() {
  std::array<char, encoded_length<Text>() + 1> bytes{};
  std::size_t out = 0;
  for (std::size_t at = 0; at < Text.size();) {
    const Decoded decoded = decode_utf8(Text, at);
    const std::optional<std::uint8_t> byte = unicode_to_cp850(decoded.code_point);
    if (!byte) {
      throw "a screen text holds a character that code page 850 lacks";
    }
    bytes[out++] = static_cast<char>(*byte);
    at += decoded.length;
  }
  return bytes;
}

template <Utf8Literal Text>
inline constexpr auto kEncoded = encode_cp850<Text>();

}  // namespace detail

// "Digitação"_cp is the nine code page 850 bytes of that word.
template <detail::Utf8Literal Text>
consteval std::string_view operator""_cp() {
  return {detail::kEncoded<Text>.data(), detail::kEncoded<Text>.size() - 1};
}

}  // namespace tavorin
