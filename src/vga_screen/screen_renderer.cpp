/*
 * Turns a grid of character cells into pixels, scales a picture onto a window, and works out from
 * elapsed time when blinking requires a new painting. Blink state is derived afresh from the time
 * passed in, so callers keep only the phase they last painted. Scaling first tabulates, for each
 * axis separately, which frame pixels a window pixel covers; fit_to_area then combines the two
 * tables into a weighted average of up to four pixels.
 */
#include "vga_screen/screen_renderer.h"

#include <algorithm>
#include <vector>

#include "vga_screen/screen_font.h"

namespace tavorin {
namespace {

constexpr std::int64_t kFramesPerSecond = 70;
constexpr std::int64_t kCursorHalfPeriodFrames = 8;
constexpr std::int64_t kTextHalfPeriodFrames = 16;
// The cursor a VGA BIOS sets for 16-row characters: scan lines 13 and 14 (start and end
// registers 0Dh and 0Eh); the cell's last row stays clear.
constexpr int kCursorFirstRow = 13;
constexpr int kCursorLastRow = 14;

// Rounds down to the frame in progress; the count is in nanoseconds.
std::int64_t frame_at(Clock::Duration elapsed) {
  return elapsed.count() * kFramesPerSecond / 1'000'000'000;
}

// Rounds up, so that frame_at of the result gives `frame` again. Frame 8 starts at 114285714.3 ns:
// 114285715 maps back to 8, but 114285714 would give 7, and a display waking then would still find
// the old phase.
Clock::Duration frame_start(std::int64_t frame) {
  return Clock::Duration{(frame * 1'000'000'000 + kFramesPerSecond - 1) / kFramesPerSecond};
}

bool cursor_shown(const CursorState& cursor) {
  return cursor.shape == CursorShape::kNormal && cursor.row >= 0 && cursor.row < kScreenRows &&
         cursor.column >= 0 && cursor.column < kScreenColumns;
}

// How one window pixel along an axis covers the frame: `first` with `first_weight`, and the
// next frame pixel with the rest of `total`.
struct Coverage {
  int first = 0;
  std::uint32_t first_weight = 0;
  std::uint32_t total = 1;
};

std::vector<Coverage> coverage(int frame_size, int window_size) {
  std::vector<Coverage> table(static_cast<std::size_t>(window_size));
  const auto n = static_cast<std::int64_t>(frame_size);
  const auto m = static_cast<std::int64_t>(window_size);
  for (std::int64_t j = 0; j < m; ++j) {
    Coverage& c = table[static_cast<std::size_t>(j)];
    if (m < n) {  // shrinking: the nearest frame pixel
      c = {static_cast<int>(j * n / m), 1, 1};
      continue;
    }
    // In units where a frame pixel is m long, window pixel j spans [j*n, (j+1)*n): at most
    // two frame pixels, since n <= m.
    const std::int64_t start = j * n;
    const std::int64_t end = start + n;
    const std::int64_t first = start / m;
    const std::int64_t split = (first + 1) * m;
    c.first = static_cast<int>(first);
    c.total = static_cast<std::uint32_t>(n);
    c.first_weight = static_cast<std::uint32_t>(end <= split ? n : split - start);
  }
  return table;
}

std::uint32_t channel(std::uint32_t rgb, int shift) {
  return (rgb >> shift) & 0xFF;
}

}  // namespace

BlinkPhase blink_phase_at(Clock::Duration elapsed) {
  const std::int64_t frame = frame_at(elapsed);
  // Frames 8-15 show the text but not the cursor; at frame 16 the text goes off and the cursor
  // returns.
  return {(frame / kTextHalfPeriodFrames) % 2 == 0, (frame / kCursorHalfPeriodFrames) % 2 == 0};
}

Clock::Duration next_blink_change(Clock::Duration elapsed) {
  const std::int64_t frame = frame_at(elapsed);
  // Stepping by the cursor's half period catches text changes too, because 16 is a multiple of 8.
  return frame_start((frame / kCursorHalfPeriodFrames + 1) * kCursorHalfPeriodFrames);
}

bool screen_blinks(const CellGrid& cells, const CursorState& cursor) {
  return cursor_shown(cursor) ||
         std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.attr & 0x80; });
}

bool repaint_due(bool dirty, bool blinking, BlinkPhase painted, Clock::Duration now) {
  // A screen without blinking ignores the phase, so it is painted only when dirty.
  return dirty || (blinking && blink_phase_at(now) != painted);
}

std::optional<Clock::Duration> next_wake(std::optional<Clock::Duration> deadline, bool blinking,
                                         Clock::Duration now) {
  if (!blinking) {
    return deadline;
  }
  const Clock::Duration change = next_blink_change(now);
  return deadline ? std::min(*deadline, change) : change;
}

RgbImage render_text(const CellGrid& cells, const CursorState& cursor, BlinkPhase phase) {
  RgbImage image{kTextFrameWidthPx, kTextFrameHeightPx,
                 std::vector<std::uint32_t>(kTextFrameWidthPx * kTextFrameHeightPx)};
  const std::array<GlyphRows, 256>& font = screen_font();
  const bool cursor_visible = phase.cursor_on && cursor_shown(cursor);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell& cell = cells[static_cast<std::size_t>(row * kScreenColumns + column)];
      const std::uint32_t foreground = kVgaTextPalette[cell.attr & 0x0F];
      const std::uint32_t background = kVgaTextPalette[(cell.attr >> 4) & 0x07];
      // In the off half the glyph is drawn in the background colour, which hides it without
      // touching the cell's background.
      const std::uint32_t ink = (cell.attr & 0x80) && !phase.text_on ? background : foreground;
      const bool has_cursor = cursor_visible && cursor.row == row && cursor.column == column;
      const GlyphRows& glyph = font[cell.ch];
      for (int y = 0; y < kCellHeightPx; ++y) {
        std::uint32_t* out = &image.pixels[static_cast<std::size_t>(
            (row * kCellHeightPx + y) * kTextFrameWidthPx + column * kCellWidthPx)];
        if (has_cursor && y >= kCursorFirstRow && y <= kCursorLastRow) {
          // Uses `foreground`, not `ink`, so the cursor stays visible on a blinking cell while its
          // text is hidden.
          std::fill(out, out + kCellWidthPx, foreground);
          continue;
        }
        const std::uint16_t bits = glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < kCellWidthPx; ++x) {
          out[x] = (bits & (0x100 >> x)) ? ink : background;
        }
      }
    }
  }
  return image;
}

Rect monitor_rect(int window_width_px, int window_height_px) {
  const int factor =
      std::min(window_width_px / kMonitorWidthPx, window_height_px / kMonitorHeightPx);
  if (factor < 1) {
    return fit_four_by_three(window_width_px, window_height_px, 1.0);
  }
  const int width = factor * kMonitorWidthPx;
  const int height = factor * kMonitorHeightPx;
  return {(window_width_px - width) / 2, (window_height_px - height) / 2, width, height};
}

RgbImage fit_to_window(const RgbImage& frame, int window_width_px, int window_height_px) {
  return fit_to_area(frame, window_width_px, window_height_px,
                     monitor_rect(window_width_px, window_height_px));
}

RgbImage fit_to_area(const RgbImage& frame, int window_width_px, int window_height_px, Rect area) {
  RgbImage out{
      window_width_px, window_height_px,
      std::vector<std::uint32_t>(static_cast<std::size_t>(window_width_px) * window_height_px, 0)};
  // Nothing to scale: the result is the black window. Past this point both tables have at least
  // one entry.
  if (area.width <= 0 || area.height <= 0 || frame.width <= 0 || frame.height <= 0) {
    return out;
  }
  const std::vector<Coverage> across = coverage(frame.width, area.width);
  const std::vector<Coverage> down = coverage(frame.height, area.height);
  for (int y = 0; y < area.height; ++y) {
    const Coverage& cy = down[static_cast<std::size_t>(y)];
    // On the last frame line there is no next one. Its weight is zero there, but the pixel is
    // still read when the columns need blending, so the index must stay inside the frame.
    const int y1 = std::min(cy.first + 1, frame.height - 1);
    // `area` must lie within the window, since rows are written from its corner without clipping.
    std::uint32_t* row_out =
        &out.pixels[static_cast<std::size_t>((area.y + y) * window_width_px + area.x)];
    for (int x = 0; x < area.width; ++x) {
      const Coverage& cx = across[static_cast<std::size_t>(x)];
      const std::uint32_t p00 = frame.at(cx.first, cy.first);
      // Both axes fall within a single frame pixel, so its colour is copied exactly.
      if (cx.first_weight == cx.total && cy.first_weight == cy.total) {
        row_out[x] = p00;
        continue;
      }
      const int x1 = std::min(cx.first + 1, frame.width - 1);
      const std::uint32_t p01 = frame.at(x1, cy.first);
      const std::uint32_t p10 = frame.at(cx.first, y1);
      const std::uint32_t p11 = frame.at(x1, y1);
      const std::uint32_t wx0 = cx.first_weight;
      const std::uint32_t wx1 = cx.total - wx0;
      const std::uint32_t wy0 = cy.first_weight;
      const std::uint32_t wy1 = cy.total - wy0;
      // The four weights add up to this product, so `sum` is at most 255 times it. For a 720x400
      // frame being enlarged that is 288000 * 255 = 73440000, well within 32 bits.
      const std::uint32_t total = cx.total * cy.total;
      std::uint32_t rgb = 0;
      for (const int shift : {16, 8, 0}) {
        const std::uint32_t sum = wy0 * (wx0 * channel(p00, shift) + wx1 * channel(p01, shift)) +
                                  wy1 * (wx0 * channel(p10, shift) + wx1 * channel(p11, shift));
        // Adding half of `total` rounds to the nearest level. White above black with weights 140
        // and 260 of 400 gives 89.25, stored as 89.
        rgb |= ((sum + total / 2) / total) << shift;
      }
      row_out[x] = rgb;
    }
  }
  return out;
}

}  // namespace tavorin
