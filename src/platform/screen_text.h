#pragma once
// What the text screen means, as text, beside its cells: for screen readers and for students
// who cannot read block letters. The console fills it in (console/screen_meaning.h) and gives
// it to the display before each presentation; a display with no use for it ignores it.

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace tavorin {

struct ScreenRegion {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  friend bool operator==(const ScreenRegion&, const ScreenRegion&) = default;
};

struct ScreenPoint {
  int row = 0;
  int column = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Block letters on the screen and the text they spell (code page 850 bytes).
struct SpelledArea {
  ScreenRegion region;
  std::string text;
  friend bool operator==(const SpelledArea&, const SpelledArea&) = default;
};

// All texts are code page 850 bytes, as the cells are.
struct ScreenText {
  // What the screen means now: the lit item and its message, the field and its value, the
  // letter being trained... Empty when the screen says nothing.
  std::string line;
  // What was said since the previous presentation, to be announced once; `said` counts the
  // announcements, so that the same words said twice ("Certo", "Certo") are two of them.
  std::string announcement;
  unsigned said = 0;
  // The block-letter areas showing now.
  std::vector<SpelledArea> spelled;
  // The lit menu item or the field being edited.
  std::optional<ScreenRegion> lit;
  // Where the student's attention is: the lit item, the edited place of a field, a feedback
  // word. A terminal leaves its hidden cursor there, for a screen reader that follows it.
  std::optional<ScreenPoint> focus;
  // The row a reader's rendering writes `line` on (the message row), or -1.
  int line_row = -1;
};

// The cells with every spelled area blanked (keeping its colours) and its text written in the
// middle of it, on its middle row: the screen as a student who cannot see blocks reads it.
CellGrid spelled_out(const CellGrid& cells, const std::vector<SpelledArea>& spelled);

// Also `text.line` on its row, between the row's first and last cells (the frame), centred;
// a line too long for the row goes on in the next one.
CellGrid reader_cells(const CellGrid& cells, const ScreenText& text);

// The 25 rows as UTF-8 text for a screen reader: spelled areas as their text, frame and block
// graphics as blanks, trailing blanks removed.
std::vector<std::string> readable_rows(const CellGrid& cells, const ScreenText& text);

// Where `text` stands when written in the middle of `region`.
ScreenPoint middle_of(const ScreenRegion& region, std::size_t length);

}  // namespace tavorin
