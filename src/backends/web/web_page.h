#pragma once
// The browser page as display, keyboard and clock: the text screen drawn by the window's
// renderer into the page's canvas, keys from the page's key and text events, and time from the
// page's monotonic clock. The program runs on the page's only thread: every wait hands control
// back to the browser (the build's Asyncify turns the wait into a promise), and that is the
// only time the canvas can be seen, so painting happens there, once per wait, and only when
// something changed or the blink phase turned. Nothing runs while the program waits for a key
// on a screen that does not blink.

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/rgb_image.h"
#include "vga_screen/screen_renderer.h"

namespace tavorin {

class WebPage;

// The page's clock: every wait on it keeps the page painting and taking keys.
class WebPageClock final : public Clock {
 public:
  explicit WebPageClock(WebPage& page) : page_(page) {}
  Duration now() const override;
  void sleep_until(Duration deadline) override;

 private:
  WebPage& page_;
};

class WebPage final : public Display, public KeySource {
 public:
  WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override { return true; }
  void hint_input(const InputHint& hint) override;

  std::optional<int> next_key(std::optional<Clock::Duration> deadline) override;

  Clock& clock() { return clock_; }
  Clock::Duration now() const;

  // Returns at `deadline` (never, without one) or, with `until_key`, once a key is waiting.
  // Paints before giving the browser control and takes the page's events on the way back.
  void wait(std::optional<Clock::Duration> deadline, bool until_key);

  // Tells the page that the program has ended, with the last screen left on the canvas.
  void end();

 private:
  // One frame as the canvas takes it, RGBA row by row.
  struct Frame {
    BlinkPhase phase{};
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
  };

  void take_events();
  void repaint();
  std::shared_ptr<const Frame> frame_for(BlinkPhase phase, int width, int height);

  WebPageClock clock_{*this};
  double origin_ms_ = 0;

  CellGrid cells_{};
  CursorState cursor_{};
  std::optional<RgbImage> picture_;  // shown instead of the text screen when set
  bool dirty_ = true;
  BlinkPhase painted_phase_{};
  std::deque<int> keys_;
  // The frames of the screen at hand, one per blink phase met: a blinking screen repaints by
  // alternating between them. Emptied by every change.
  std::vector<std::shared_ptr<const Frame>> frames_;
  std::shared_ptr<const Frame> painted_;  // what the canvas shows
};

}  // namespace tavorin
