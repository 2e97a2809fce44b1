#pragma once
// What the window shows, as plain functions of what the program gave it: the text screen
// drawn the way a VGA adapter draws it, and any frame fitted to a window the way a 4:3 monitor
// shows it. Nothing here touches SDL, so tests and the screenshot tool use the same pixels.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/picture_geometry.h"
#include "platform/rgb_image.h"

namespace tavorin {

// The sixteen colours of the VGA text palette, by attribute nibble, 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kVgaTextPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

inline constexpr int kTextFrameWidthPx = 720;   // 80 cells of 9 pixels
inline constexpr int kTextFrameHeightPx = 400;  // 25 cells of 16 pixels

// The monitor's picture: every mode fills the same 4:3 area, 720x540 at the smallest whole size.
inline constexpr int kMonitorWidthPx = 720;
inline constexpr int kMonitorHeightPx = 540;

// Which half of their blink cycles blinking text and the cursor are in.
struct BlinkPhase {
  bool text_on = true;    // foreground of cells whose attribute has bit 7 shown
  bool cursor_on = true;  // the underline cursor shown
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The VGA's blink counters at `elapsed` since the display started: frames at 70 Hz, the cursor
// toggling every 8 frames and blinking text every 16 (on and off about 0.23 s each).
BlinkPhase blink_phase_at(Clock::Duration elapsed);

// The first moment after `elapsed` at which blink_phase_at gives another phase.
Clock::Duration next_blink_change(Clock::Duration elapsed);

// True when the picture of this screen changes with the blink phase.
bool screen_blinks(const CellGrid& cells, const CursorState& cursor);

// For a display that paints only when its picture changes: whether it must paint at `now`
// (something changed, or a blinking screen's phase moved on from the `painted` one), and when
// it must wake next (at `deadline`, or sooner where a blinking screen changes phase).
bool repaint_due(bool dirty, bool blinking, BlinkPhase painted, Clock::Duration now);
std::optional<Clock::Duration> next_wake(std::optional<Clock::Duration> deadline, bool blinking,
                                         Clock::Duration now);

// Both at once, for a display's wait: calls `repaint` when it must paint at `now`, and gives
// when it must wake next. The picture blinks unless a graphics picture is shown.
template <class Repaint>
std::optional<Clock::Duration> paint_when_due(const CellGrid& cells, const CursorState& cursor,
                                              bool showing_picture, bool dirty, BlinkPhase painted,
                                              Clock::Duration now,
                                              std::optional<Clock::Duration> deadline,
                                              Repaint&& repaint) {
  const bool blinking = !showing_picture && screen_blinks(cells, cursor);
  if (repaint_due(dirty, blinking, painted, now)) {
    repaint();
  }
  return next_wake(deadline, blinking, now);
}

// The 720x400 text screen. Attribute bit 7 blinks the foreground, so the background takes only
// bits 4-6; the cursor (shape normal, inside the screen) is rows 13-14 of its cell in the
// cell's foreground colour.
RgbImage render_text(const CellGrid& cells, const CursorState& cursor, BlinkPhase phase);

// Where the 4:3 picture sits in a window of that size, centred: the largest whole multiple of
// 720x540 that fits, or for a smaller window the largest 4:3 area that fits.
Rect monitor_rect(int window_width_px, int window_height_px);

// `frame` (the text screen or a graphics picture at its own resolution) stretched onto the
// monitor area of a window of that size, black around it. Each window pixel averages the frame
// pixels it covers, so whole pixels stay sharp and uneven stretches (400 lines onto 540) do not
// leave some lines thicker than others.
RgbImage fit_to_window(const RgbImage& frame, int window_width_px, int window_height_px);

// As fit_to_window, onto `area` of the window instead of its monitor area (a page that fills
// all of a phone's screen).
RgbImage fit_to_area(const RgbImage& frame, int window_width_px, int window_height_px, Rect area);

}  // namespace tavorin
