/*
 * Reads the headless display's cells back as UTF-8 text or as raw character and attribute bytes.
 * The text readers build on one another, from a span of columns to a row to the whole screen, and
 * trailing blanks are kept.
 */
#include "platform/headless/headless_console.h"

#include "console/cp850.h"

namespace tavorin {
namespace {

// Three bytes are the longest form needed, since no code page 850 character lies above 0xFFFF. For
// example 0xE7 becomes 0xC3 0xA7.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// `last` is included, so a `last` below `first` gives an empty string.
std::string HeadlessConsole::text(int row, int first, int last) const {
  std::string out;
  for (int column = first; column <= last; ++column) {
    append_utf8(out, cp850_to_unicode(byte(row, column)));
  }
  return out;
}

std::string HeadlessConsole::row_text(int row) const {
  return text(row, 0, kScreenColumns - 1);
}

std::uint8_t HeadlessConsole::attr(int row, int column) const {
  return display.cells()[static_cast<std::size_t>(row * kScreenColumns + column)].attr;
}

std::uint8_t HeadlessConsole::byte(int row, int column) const {
  return display.cells()[static_cast<std::size_t>(row * kScreenColumns + column)].ch;
}

std::string HeadlessConsole::screen_text() const {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    out += row_text(row);
    out += '\n';
  }
  return out;
}

}  // namespace tavorin
