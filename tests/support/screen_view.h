#pragma once
// The screen as the student saw it at one moment, kept so that a test asserts on it after the
// program has run, not from inside a callback that might never be called.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/headless/headless_console.h"

namespace tavorin::testing {

// A screen as it was presented at one moment.
struct View {
  explicit View(const HeadlessConsole& h) : cursor(h.display.cursor()) {
    for (int row = 0; row < kScreenRows; ++row) {
      rows.push_back(h.row_text(row));
      for (int column = 0; column < kScreenColumns; ++column) {
        cells.push_back(h.text(row, column, column));
        attrs.push_back(h.attr(row, column));
      }
    }
  }
  // Columns first..last of a row, UTF-8, as the student reads them.
  std::string text(int row, int first, int last) const {
    std::string out;
    for (int column = first; column <= last; ++column) {
      out += cells[index(row, column)];
    }
    return out;
  }
  std::uint8_t attr(int row, int column) const { return attrs[index(row, column)]; }

  std::vector<std::string> rows;
  std::vector<std::string> cells;
  std::vector<std::uint8_t> attrs;
  CursorState cursor;

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>(row * kScreenColumns + column);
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
