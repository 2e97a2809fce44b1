#include "backends/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "backends/web/web_keys.h"
#include "backends/web/web_screen_text.h"
#include "platform/cp850.h"
#include "platform/picture_geometry.h"
#include "platform/pointer_input.h"
#include "platform/typed_text.h"
#include "vga_screen/high_contrast.h"
#include "vga_screen/page_fit.h"

// The page's side of these calls is web/tavorin_page.js (Module.page).

// Resolves after `ms` milliseconds (never when negative) or, with `until_key`, at the first key;
// also on anything that needs a repaint (a resize).
EM_ASYNC_JS(void, page_wait, (double ms, int until_key),
            { await Module.page.wait(ms, until_key != 0); });

// The next event as "K<name>", "C<name>" (a key with Ctrl), "T<character>" (typed text) or
// "R" (the canvas area changed) in `out`; its length, or -1 when none is waiting.
EM_JS(int, page_take_event, (char* out, int capacity), {
  const event = Module.page.takeEvent();
  if (event == null) {
    return -1;
  }
  return stringToUTF8(event, out, capacity);
});

// The canvas area in device pixels, and whether these are fine (2 or more to a CSS pixel).
EM_JS(void, page_frame_area, (int* width, int* height, int* fine), {
  const area = Module.page.frameArea();
  HEAP32[width >> 2] = area[0];
  HEAP32[height >> 2] = area[1];
  HEAP32[fine >> 2] = area[2];
});

// Puts the rectangle (x, y, w, h) of the frame `rgba` (width x height) on the canvas.
EM_JS(void, page_paint,
      (const unsigned char* rgba, int width, int height, int x, int y, int w, int h), {
        Module.page.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w,
                          h);
      });

// What the screen holds, for the page's read-back: 2000 cells of character then attribute.
EM_JS(void, page_publish,
      (const unsigned char* cells, int row, int column, int cursor_shape, int showing_picture), {
        Module.page.publish(HEAPU8.slice(cells, cells + 4000), row, column, cursor_shape,
                            showing_picture != 0);
      });

EM_JS(void, page_end, (), { Module.page.end(); });

// What the program takes now: the answer keys as UTF-8 text, and the field being edited (a
// width of 0 when there is none). For the page's touch row (web/touch.js).
EM_JS(void, page_hint, (const char* answer_keys, int row, int column, int width), {
  if (Module.page.hint) {
    Module.page.hint(UTF8ToString(answer_keys), width > 0 ? {row, column, width} : null);
  }
});

// Tells the page which keys' browser actions the program replaces (`names`, one a line).
EM_JS(void, page_keep_from_browser, (const char* names),
      { Module.page.keepFromBrowser(UTF8ToString(names)); });

namespace tavorin {
namespace {

using std::chrono::duration;
using std::chrono::duration_cast;

constexpr std::size_t kLongestEvent = 64;

// The canvas in an area of the page (vga_screen/page_fit.h). Fine pixels (phones, tablets,
// high-density monitors) no longer change the rule: zoom makes any screen's pixels any size.
Rect canvas_rect(int width, int height, bool /*fine_pixels*/) {
  return page_canvas_rect(width, height);
}

}  // namespace

WebPage::WebPage() : origin_ms_(emscripten_get_now()) {
  page_keep_from_browser(names_kept_from_browser().c_str());
}

Clock::Duration WebPage::now() const {
  return duration_cast<Clock::Duration>(
      duration<double, std::milli>(emscripten_get_now() - origin_ms_));
}

void WebPage::present(const CellGrid& cells, const CursorState& cursor) {
  cells_ = cells;
  cursor_ = cursor;
  picture_.reset();
  frames_.clear();
  dirty_ = true;
}

void WebPage::show_picture(const RgbImage& picture) {
  picture_ = picture;
  frames_.clear();
  dirty_ = true;
}

std::optional<Clock::Duration> WebPage::paint(Clock::Duration now,
                                              std::optional<Clock::Duration> deadline) {
  return paint_when_due(cells_, cursor_, picture_.has_value(), dirty_, painted_phase_, now,
                        deadline, [this] { repaint(); });
}

void WebPage::sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake, bool for_key) {
  const double wait_ms =
      wake ? std::max(0.0, duration<double, std::milli>(*wake - now).count()) : -1.0;
  page_wait(wait_ms, for_key ? 1 : 0);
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
    if (text[0] == 'T') {
      for (const int code : keys_for_typed_text(text.substr(1))) {
        keys().push(code);
      }
    } else if (text[0] == 'H') {  // high contrast on ("H1") or off
      high_contrast_ = text == "H1";
      frames_.clear();
      dirty_ = true;
    } else if (text[0] == 'P') {
      // "P<x>,<y>,<width>,<height>": a tap at (x, y) on the canvas of that size, in any unit.
      int x = 0;
      int y = 0;
      int width = 0;
      int height = 0;
      if (std::sscanf(std::string(text.substr(1)).c_str(), "%d,%d,%d,%d", &x, &y, &width,
                      &height) == 4) {
        if (const std::optional<CellPosition> cell = cell_at_point(x, y, width, height)) {
          keys().push(tap_key(cell->row, cell->column));
        }
      }
    } else if (text[0] == 'R') {
      frames_.clear();  // the canvas may have changed size
      dirty_ = true;
    } else if (const std::optional<int> code = key_for_named_key(text.substr(1), text[0] == 'C')) {
      keys().push(*code);
    }
  }
}

std::shared_ptr<const WebPage::Frame> WebPage::frame_for(BlinkPhase phase, int width, int height) {
  for (const std::shared_ptr<const Frame>& frame : frames_) {
    if (frame->phase == phase && frame->width == width && frame->height == height) {
      return frame;
    }
  }
  const RgbImage source =
      picture_
          ? *picture_
          : render_text(high_contrast_ ? high_contrast(cells_, text_.lit) : cells_, cursor_, phase);
  const RgbImage shown = fit_to_area(source, width, height, Rect{0, 0, width, height});
  auto made = std::make_shared<Frame>();
  Frame& frame = *made;
  frame.phase = phase;
  frame.width = shown.width;
  frame.height = shown.height;
  frame.rgba.resize(shown.pixels.size() * 4);
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    const std::uint32_t pixel = shown.pixels[i];
    frame.rgba[4 * i] = static_cast<std::uint8_t>(pixel >> 16);
    frame.rgba[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
    frame.rgba[4 * i + 2] = static_cast<std::uint8_t>(pixel);
    frame.rgba[4 * i + 3] = 0xFF;
  }
  frames_.push_back(made);
  return made;
}

void WebPage::repaint() {
  dirty_ = false;
  painted_phase_ = blink_phase_at(now());
  int area_width = 0;
  int area_height = 0;
  int fine_pixels = 0;
  page_frame_area(&area_width, &area_height, &fine_pixels);
  const Rect monitor =
      canvas_rect(std::max(area_width, 1), std::max(area_height, 1), fine_pixels != 0);
  const std::shared_ptr<const Frame> shown =
      frame_for(picture_ ? BlinkPhase{} : painted_phase_, monitor.width, monitor.height);
  const Frame& frame = *shown;

  // Only the rows and columns that differ from the canvas go to it: a blink is a few cells.
  int top = 0;
  int bottom = frame.height;
  int left = 0;
  int right = frame.width;
  if (painted_ != nullptr && painted_->width == frame.width && painted_->height == frame.height) {
    const std::vector<std::uint8_t>& before = painted_->rgba;
    const auto stride = static_cast<std::size_t>(frame.width) * 4;
    auto row_differs = [&](int y) {
      const std::size_t at = static_cast<std::size_t>(y) * stride;
      return std::memcmp(frame.rgba.data() + at, before.data() + at, stride) != 0;
    };
    auto pixel_differs = [&](std::size_t at, int x) {
      const std::size_t pixel = at + 4 * static_cast<std::size_t>(x);
      return std::memcmp(frame.rgba.data() + pixel, before.data() + pixel, 4) != 0;
    };
    while (top < bottom && !row_differs(top)) {
      ++top;
    }
    while (bottom > top && !row_differs(bottom - 1)) {
      --bottom;
    }
    left = frame.width;
    right = 0;
    for (int y = top; y < bottom; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < left; ++x) {
        if (pixel_differs(at, x)) {
          left = x;
          break;
        }
      }
      for (int x = frame.width - 1; x >= right; --x) {
        if (pixel_differs(at, x)) {
          right = x + 1;
          break;
        }
      }
    }
  }
  if (top < bottom && left < right) {
    page_paint(frame.rgba.data(), frame.width, frame.height, left, top, right - left, bottom - top);
    painted_ = shown;
  }

  std::array<std::uint8_t, 2 * kScreenRows * kScreenColumns> published{};
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    published[2 * i] = cells_[i].ch;
    published[2 * i + 1] = cells_[i].attr;
  }
  page_publish(published.data(), cursor_.row, cursor_.column, static_cast<int>(cursor_.shape),
               picture_ ? 1 : 0);
  if (text_changed_) {
    text_changed_ = false;
    publish_screen_text(cells_, text_, picture_.has_value());
  }
}

void WebPage::hint_input(const InputHint& hint) {
  const std::string keys = cp850_to_utf8(hint.answer_keys);
  page_hint(keys.c_str(), hint.field ? hint.field->row : 0, hint.field ? hint.field->column : 0,
            hint.field ? hint.field->width : 0);
}

void WebPage::end() {
  take_events();
  if (dirty_) {
    repaint();
  }
  page_end();
}

}  // namespace tavorin
