#pragma once
// Taps and clicks, and what the program would like a backend to offer for them. A backend that
// has a pointer reports a tap as one key of its own in its key queue, naming the cell tapped;
// the console turns it into the keys of whatever the screen shows there. The input hint goes
// the other way: what the program takes at the moment, for a backend that offers keys of its
// own (a page's row of touch buttons). Backends without either ignore both.

#include <optional>
#include <string>

#include "platform/display.h"

namespace tavorin {

struct CellPosition {
  int row = 0;
  int column = 0;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Well above every code of the key table (platform/key_codes.h), so that no key is read as a
// tap and no tap, judged by its low byte, could pass for a key.
inline constexpr int kTapKeyBase = 0x100000;

constexpr int tap_key(int row, int column) {
  return kTapKeyBase + row * kScreenColumns + column;
}

constexpr std::optional<CellPosition> tapped_cell(int code) {
  const int cell = code - kTapKeyBase;
  if (cell < 0 || cell >= kScreenRows * kScreenColumns) {
    return std::nullopt;
  }
  return CellPosition{cell / kScreenColumns, cell % kScreenColumns};
}

// The cell under a point of the picture's area (width x height pixels, the whole 80x25 screen);
// nothing for a point outside it.
constexpr std::optional<CellPosition> cell_at_point(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) {
    return std::nullopt;
  }
  return CellPosition{static_cast<int>(static_cast<long long>(y) * kScreenRows / height),
                      static_cast<int>(static_cast<long long>(x) * kScreenColumns / width)};
}

struct InputHint {
  // The keys an exercise takes as answers, one code page 850 byte each, in the order to offer
  // them; empty when nothing waits for answers.
  std::string answer_keys;
  // The field being edited, where there is one: a phone's own keyboard is wanted there.
  struct Field {
    int row = 0;
    int column = 0;
    int width = 0;
    friend bool operator==(const Field&, const Field&) = default;
  };
  std::optional<Field> field;
  friend bool operator==(const InputHint&, const InputHint&) = default;
};

}  // namespace tavorin
