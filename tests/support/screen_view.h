#pragma once
// A screen as the student reads it: any grid of character and attribute cells (what a display
// was given, what a test kept while a tone sounded, the headless console's presented screen),
// read as UTF-8 text through code page 850 and as attribute bytes. A View keeps its grid, so a
// test asserts on it after the program has run, not from inside a callback that might never be
// called.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "support/headless/headless_console.h"

namespace tavorin::testing {

// Columns first..last of a row of `cells`, as UTF-8 text.
std::string cells_text(const CellGrid& cells, int row, int first, int last);

// A screen as it was at one moment.
struct View {
  explicit View(const CellGrid& cells, const CursorState& cursor = {});
  // The headless console's screen as the student sees it once the program next waits.
  explicit View(const HeadlessConsole& h);

  // Columns first..last of a row: UTF-8, as the student reads them, and as the code page's
  // bytes.
  std::string text(int row, int first, int last) const;
  std::string bytes(int row, int first, int last) const;
  std::uint8_t byte(int row, int column) const { return cell(row, column).ch; }
  std::uint8_t attr(int row, int column) const { return cell(row, column).attr; }
  // The whole screen, one line per row.
  std::string screen_text() const;

  CellGrid grid;
  std::vector<std::string> rows;    // each row as text()
  std::vector<std::uint8_t> attrs;  // every cell's attribute, row by row
  CursorState cursor;

 private:
  const Cell& cell(int row, int column) const {
    return grid[static_cast<std::size_t>(row * kScreenColumns + column)];
  }
};

// Takes the screen at the first key read the script has no key for and answers that read with
// `answer` (nothing: the read finds no key); later reads get only what the script has.
class ViewAtFirstRead {
 public:
  ViewAtFirstRead(HeadlessConsole& h, std::optional<int> answer) : h_(h) {
    h_.keys.set_responder([this, answer]() -> std::optional<ScriptedKey> {
      if (view) {
        return std::nullopt;
      }
      view.emplace(h_);
      if (!answer) {
        return std::nullopt;
      }
      return ScriptedKey{*answer, std::nullopt};
    });
  }
  ~ViewAtFirstRead() { h_.keys.set_responder(nullptr); }
  ViewAtFirstRead(const ViewAtFirstRead&) = delete;
  ViewAtFirstRead& operator=(const ViewAtFirstRead&) = delete;

  std::optional<View> view;  // empty: the program never waited for a key

 private:
  HeadlessConsole& h_;
};

}  // namespace tavorin::testing
