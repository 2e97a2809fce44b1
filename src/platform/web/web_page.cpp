/*
 * Shows the console's screen on a web page and feeds the page's keys back to it. present() and
 * show_picture() only store what to show and mark it dirty; wait() queues the page's events,
 * repaints if needed and then suspends until something is due. Clock sleeps and key reads both go
 * through wait(), so the page keeps up during either, and what is presented after the last wait is
 * painted by end().
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string_view>

#include "console/console.h"
#include "platform/web/web_keys.h"

// The page's side of these calls is web/tavorin_page.js (Module.page).

// Resolves after `ms` milliseconds (never when negative) or, with `until_key`, at the first key;
// also on anything that needs a repaint (a resize).
EM_ASYNC_JS(void, page_wait, (double ms, int until_key),
            { await Module.page.wait(ms, until_key != 0); });

// The next key event as "K<name>", "C<name>" (with Ctrl) or "T<text>" in `out`; its length,
// or -1 when none is waiting.
EM_JS(int, page_take_event, (char* out, int capacity), {
  const event = Module.page.takeEvent();
  if (event == null) {
    return -1;
  }
  return stringToUTF8(event, out, capacity);
});

// The canvas area in device pixels.
EM_JS(void, page_frame_area, (int* width, int* height), {
  const area = Module.page.frameArea();
  HEAP32[width >> 2] = area[0];
  HEAP32[height >> 2] = area[1];
});

// The page gets a view of the program's memory, not a copy as in page_publish, so it shows this
// frame's pixels only until rgba_ is refilled.
EM_JS(void, page_paint, (const unsigned char* rgba, int width, int height),
      { Module.page.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });

// What the screen holds, for the page's read-back: 2000 cells of character then attribute.
EM_JS(void, page_publish,
      (const unsigned char* cells, int row, int column, int cursor_shape, int showing_picture), {
        Module.page.publish(HEAPU8.slice(cells, cells + 4000), row, column, cursor_shape,
                            showing_picture != 0);
      });

EM_JS(void, page_end, (), { Module.page.end(); });

namespace tavorin {
namespace {

using std::chrono::duration;
using std::chrono::duration_cast;

constexpr std::size_t kLongestEvent = 64;

}  // namespace

Clock::Duration WebPageClock::now() const {
  return page_.now();
}

// Keys that arrive during a sleep do not end it; they stay in keys_ for the next next_key().
void WebPageClock::sleep_until(Duration deadline) {
  page_.wait(deadline, /*until_key=*/false);
}

WebPage::WebPage() : origin_ms_(emscripten_get_now()) {}

Clock::Duration WebPage::now() const {
  return duration_cast<Clock::Duration>(
      duration<double, std::milli>(emscripten_get_now() - origin_ms_));
}

void WebPage::present(const CellGrid& cells, const CursorState& cursor) {
  cells_ = cells;
  cursor_ = cursor;
  picture_.reset();
  dirty_ = true;
}

// cells_ is left alone, so page_publish still reports the text screen while the picture shows.
void WebPage::show_picture(const RgbImage& picture) {
  picture_ = picture;
  dirty_ = true;
}

// A queued key is returned even when the deadline has already passed; without a deadline the wait
// lasts until a key comes.
std::optional<int> WebPage::next_key(std::optional<Clock::Duration> deadline) {
  wait(deadline, /*until_key=*/true);
  if (keys_.empty()) {
    return std::nullopt;
  }
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebPage::wait(std::optional<Clock::Duration> deadline, bool until_key) {
  for (;;) {
    take_events();
    const Clock::Duration start = now();
    const bool blinking = !picture_ && screen_blinks(cells_, cursor_);
    // While the screen blinks, a new phase calls for a repaint even if nothing was presented.
    if (dirty_ || (blinking && blink_phase_at(start) != painted_phase_)) {
      repaint();
    }
    // Checked after the repaint, so the screen is brought up to date even when a key is already
    // queued.
    if (until_key && !keys_.empty()) {
      return;
    }
    if (deadline && start >= *deadline) {
      return;
    }
    std::optional<Clock::Duration> wake = deadline;
    if (blinking) {
      const Clock::Duration change = next_blink_change(start);
      wake = wake ? std::min(*wake, change) : change;
    }
    // Clamped at zero because page_wait takes a negative time as no limit, which is what -1 asks
    // for when neither a deadline nor a blink is due.
    const double wait_ms =
        wake ? std::max(0.0, duration<double, std::milli>(*wake - start).count()) : -1.0;
    // May resolve early, for a resize say, so the loop looks at everything again.
    page_wait(wait_ms, until_key ? 1 : 0);
  }
}

void WebPage::take_events() {
  std::array<char, kLongestEvent> event{};
  for (;;) {
    const int length = page_take_event(event.data(), static_cast<int>(event.size()));
    if (length < 0) {
      return;
    }
    const std::string_view text(event.data(), static_cast<std::size_t>(length));
    if (text.empty()) {
      continue;
    }
    // The first character is the kind and the rest its content: "KArrowUp" queues the code for
    // ArrowUp, "Tab" the codes for a and b.
    if (text[0] == 'T') {
      for (const int code : keys_for_typed_text(text.substr(1))) {
        keys_.push_back(code);
      }
    } else if (text[0] == 'R') {
      dirty_ = true;  // the canvas changed size
    } else if (const std::optional<int> code = key_for_named_key(text.substr(1), text[0] == 'C')) {
      keys_.push_back(*code);
    }
  }
}

void WebPage::repaint() {
  dirty_ = false;
  // Kept for wait() to compare with, and used for the drawing below, so both agree on one phase.
  painted_phase_ = blink_phase_at(now());
  const RgbImage frame = picture_ ? *picture_ : render_text(cells_, cursor_, painted_phase_);
  int area_width = 0;
  int area_height = 0;
  page_frame_area(&area_width, &area_height);
  // An area of zero is raised to one pixel before the monitor rectangle is worked out.
  const PixelRect monitor = monitor_rect(std::max(area_width, 1), std::max(area_height, 1));
  const RgbImage shown = fit_to_window(frame, monitor.width, monitor.height);
  rgba_.resize(shown.pixels.size() * 4);
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    const std::uint32_t pixel = shown.pixels[i];
    // Pixels hold red in bits 16 to 23, so 0xAA5500 becomes the bytes AA 55 00 FF, the last being
    // opaque alpha.
    rgba_[4 * i] = static_cast<std::uint8_t>(pixel >> 16);
    rgba_[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
    rgba_[4 * i + 2] = static_cast<std::uint8_t>(pixel);
    rgba_[4 * i + 3] = 0xFF;
  }
  page_paint(rgba_.data(), shown.width, shown.height);

  std::array<std::uint8_t, 2 * kScreenRows * kScreenColumns> published{};
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    published[2 * i] = cells_[i].ch;
    published[2 * i + 1] = cells_[i].attr;
  }
  page_publish(published.data(), cursor_.row, cursor_.column, static_cast<int>(cursor_.shape),
               picture_ ? 1 : 0);
}

void WebPage::end() {
  take_events();
  if (dirty_) {
    repaint();
  }
  page_end();
}

}  // namespace tavorin
