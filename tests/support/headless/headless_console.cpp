/*
 * Reads the screen back for tests from the display, not from the console's own cells. text, attr
 * and byte flush first, so what was written since the last present is seen too. row_text goes
 * through text.
 */
#include "support/headless/headless_console.h"

#include "support/screen_view.h"

namespace tavorin {

std::string HeadlessConsole::text(int row, int first, int last) const {
  console.flush();
  return testing::cells_text(display.cells(), row, first, last);
}

std::string HeadlessConsole::row_text(int row) const {
  return text(row, 0, kScreenColumns - 1);
}

std::uint8_t HeadlessConsole::attr(int row, int column) const {
  console.flush();
  // Cells lie row by row, so row 2, column 5 is index 2 * kScreenColumns + 5.
  return display.cells()[static_cast<std::size_t>(row * kScreenColumns + column)].attr;
}

std::uint8_t HeadlessConsole::byte(int row, int column) const {
  console.flush();
  return display.cells()[static_cast<std::size_t>(row * kScreenColumns + column)].ch;
}

std::string HeadlessConsole::screen_text() const {
  return testing::View(*this).screen_text();
}

}  // namespace tavorin
