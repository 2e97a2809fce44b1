#pragma once

#include <array>
#include <cstdint>

#include "platform/rgb_image.h"

namespace tavorin {

struct ScreenText;

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// One character cell of the text screen: a code page 850 byte and a PC attribute byte
// (low nibble foreground, bits 4-6 background, bit 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellGrid = std::array<Cell, kScreenRows * kScreenColumns>;

struct InputHint;  // platform/pointer_input.h

enum class CursorShape { kOff = 0, kNormal = 1 };

struct CursorState {
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::kNormal;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

// What shows the program to the student: a terminal, a window, or a test's screen.
class Display {
 public:
  virtual ~Display() = default;

  // Shows the whole text screen and the cursor. The console calls it before the program waits,
  // once for all that changed since the last wait, so a backend may keep the previous grid and
  // draw only what differs.
  virtual void present(const CellGrid& cells, const CursorState& cursor) = 0;

  // Leaves the text screen for a graphics picture; the next present() returns to text.
  virtual void show_picture(const RgbImage& picture) = 0;

  // True when the display shows colour (the PC's "is colour").
  virtual bool is_color() const = 0;

  // What the screen about to be presented means, as text (platform/screen_text.h): given
  // before each present(), and when something is said while a picture shows.
  virtual void describe(const ScreenText& /*text*/) {}
  // What the program takes at the moment (platform/pointer_input.h); a display with no keys
  // of its own to offer ignores it.
  virtual void hint_input(const InputHint& /*hint*/) {}
};

}  // namespace tavorin
