/*
 * Turns the screen's cells and their described meaning into forms that can be read as text.
 * Spelled areas are first written over the cells they cover; from there one path also lays a line
 * of text into the grid, and the other yields UTF-8 rows with the graphics blanked. Both work on a
 * copy and change characters only, so the caller's grid and the colours stay as they were.
 */
#include "platform/screen_text.h"

#include <algorithm>

#include "platform/cp850.h"

namespace tavorin {
namespace {

Cell& at(CellGrid& cells, int row, int column) {
  return cells[static_cast<std::size_t>(row * kScreenColumns + column)];
}

// A region wholly off the screen comes out inverted, with top above bottom or left above right
// swapped in order, which the caller must test for.
ScreenRegion clipped(const ScreenRegion& region) {
  return ScreenRegion{std::max(region.top, 0), std::max(region.left, 0),
                      std::min(region.bottom, kScreenRows - 1),
                      std::min(region.right, kScreenColumns - 1)};
}

// Frames, shadows' blocks and block letters: drawing, not text, to a screen reader.
bool is_graphic(char32_t code_point) {
  return (code_point >= 0x2500 && code_point <= 0x259F) || code_point == 0x25A0;
}

// Writes `text` from (row, column) over the cells' own colours, no further than `last`.
void write_over(CellGrid& cells, int row, int column, int last, std::string_view text) {
  for (const char ch : text) {
    if (column > last || column >= kScreenColumns) {
      return;
    }
    // Columns left of the screen are skipped but still counted, so the rest of the text keeps its
    // place.
    if (column >= 0) {
      at(cells, row, column).ch = static_cast<std::uint8_t>(ch);
    }
    ++column;
  }
}

}  // namespace

// The length is capped at the width, so a long text starts at the left edge instead of before it.
// With columns 10 to 19 and length 4, the start is column 13; an even number of rows gives the
// upper middle one.
ScreenPoint middle_of(const ScreenRegion& region, std::size_t length) {
  const int width = region.right - region.left + 1;
  const int shown = std::min(static_cast<int>(length), width);
  return ScreenPoint{region.top + (region.bottom - region.top) / 2,
                     region.left + (width - shown) / 2};
}

CellGrid spelled_out(const CellGrid& cells, const std::vector<SpelledArea>& spelled) {
  CellGrid out = cells;
  for (const SpelledArea& area : spelled) {
    const ScreenRegion region = clipped(area.region);
    if (region.top > region.bottom || region.left > region.right) {
      continue;
    }
    for (int row = region.top; row <= region.bottom; ++row) {
      for (int column = region.left; column <= region.right; ++column) {
        at(out, row, column).ch = ' ';
      }
    }
    // Centred in the clipped region, that is, in the part that is on the screen.
    const ScreenPoint start = middle_of(region, area.text.size());
    write_over(out, start.row, start.column, region.right, area.text);
  }
  return out;
}

CellGrid reader_cells(const CellGrid& cells, const ScreenText& text) {
  CellGrid out = spelled_out(cells, text.spelled);
  if (text.line_row < 0 || text.line_row >= kScreenRows) {
    return out;
  }
  constexpr int kFirst = 1;
  constexpr int kLast = kScreenColumns - 2;
  constexpr auto kWidth = static_cast<std::size_t>(kLast - kFirst + 1);
  std::string_view rest = text.line;
  // Each pass clears a row and fills it with one piece. An empty line still clears its first row,
  // and text left after the bottom row is dropped.
  for (int row = text.line_row; row < kScreenRows; ++row) {
    for (int column = kFirst; column <= kLast; ++column) {
      at(out, row, column).ch = ' ';
    }
    std::string_view piece = rest;
    if (piece.size() > kWidth) {
      // Broken at the last blank that fits, so that no word is cut in two.
      const std::size_t blank = piece.substr(0, kWidth + 1).rfind(' ');
      // Without a usable blank the piece is cut at the full width, which also keeps it from being
      // empty and the loop from standing still.
      piece = piece.substr(0, blank == std::string_view::npos || blank == 0 ? kWidth : blank);
    }
    const int column = kFirst + static_cast<int>((kWidth - piece.size()) / 2);
    write_over(out, row, column, kLast, piece);
    rest.remove_prefix(piece.size());
    while (!rest.empty() && rest.front() == ' ') {
      rest.remove_prefix(1);
    }
    if (rest.empty()) {
      break;
    }
  }
  return out;
}

std::vector<std::string> readable_rows(const CellGrid& cells, const ScreenText& text) {
  const CellGrid shown = spelled_out(cells, text.spelled);
  std::vector<std::string> rows;
  rows.reserve(kScreenRows);
  for (int row = 0; row < kScreenRows; ++row) {
    std::string line;
    // Length in bytes, not columns, up to the last visible character; the cut after the loop
    // removes trailing blanks without splitting a UTF-8 sequence.
    std::size_t kept = 0;
    for (int column = 0; column < kScreenColumns; ++column) {
      const char32_t code_point =
          cp850_to_unicode(shown[static_cast<std::size_t>(row * kScreenColumns + column)].ch);
      if (code_point == ' ' || is_graphic(code_point)) {
        line += ' ';
      } else {
        append_utf8(line, code_point);
        kept = line.size();
      }
    }
    line.resize(kept);
    rows.push_back(std::move(line));
  }
  return rows;
}

}  // namespace tavorin
