/*
 * Turns a grid of code page 850 cells into UTF-8 text, and copies it with its attributes and
 * cursor into a View. The copy stays as it was while the console goes on drawing.
 */
#include "support/screen_view.h"

#include "platform/cp850.h"

namespace tavorin::testing {

// Both ends are inclusive, and `last` below `first` gives an empty string.
std::string cells_text(const CellGrid& cells, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    append_utf8(
        out, cp850_to_unicode(cells[static_cast<std::size_t>(row * kScreenColumns + column)].ch));
  }
  return out;
}

View::View(const CellGrid& cells, const CursorState& cursor_state)
    : grid(cells), cursor(cursor_state) {
  for (int row = 0; row < kScreenRows; ++row) {
    // text() reads the View's own grid, which the initialiser list has already filled.
    rows.push_back(text(row, 0, kScreenColumns - 1));
  }
  for (const Cell& cell : grid) {
    attrs.push_back(cell.attr);
  }
}

// Flushed first, so that the grid and the cursor are those the next wait would present.
View::View(const HeadlessConsole& h)
    : View((h.console.flush(), h.display.cells()), h.display.cursor()) {}

std::string View::text(int row, int first, int last) const {
  return cells_text(grid, row, first, last);
}

// One byte per cell, so offsets here match columns, unlike in text().
std::string View::bytes(int row, int first, int last) const {
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(byte(row, column));
  }
  return out;
}

std::string View::screen_text() const {
  std::string out;
  for (const std::string& row : rows) {
    out += row;
    out += '\n';
  }
  return out;
}

}  // namespace tavorin::testing
