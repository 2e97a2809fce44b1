#include "support/headless/headless_console.h"

#include "platform/cp850.h"

namespace tavorin {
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
  console.flush();
  return display.cells()[static_cast<std::size_t>(row * kScreenColumns + column)].attr;
}

std::uint8_t HeadlessConsole::byte(int row, int column) const {
  console.flush();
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
