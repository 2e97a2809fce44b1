#pragma once
// The browser page as display, keyboard and clock: the text screen drawn by the window's
// renderer into the page's canvas, keys from the page's key and text events, and time from the
// page's monotonic clock. The program runs on the page's only thread: every wait
// (backends/interactive/interactive_backend.h) hands control back to the browser (the build's
// Asyncify turns the wait into a promise), and that is the only time the canvas can be seen,
// so painting happens there, once per wait, and only when something changed or the blink phase
// turned. Nothing runs while the program waits for a key on a screen that does not blink.

#include <memory>
#include <optional>
#include <vector>

#include "backends/interactive/interactive_backend.h"
#include "platform/clock.h"
#include "platform/rgb_image.h"
#include "platform/screen_text.h"
#include "vga_screen/screen_renderer.h"

namespace tavorin {

class WebPage final : public InteractiveBackend {
 public:
  WebPage();
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override { return true; }
  void describe(const ScreenText& text) override {
    text_ = text;
    text_changed_ = true;
    dirty_ = true;  // published with the next paint, even of an unchanged screen
  }
  void hint_input(const InputHint& hint) override;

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

  Clock::Duration now() const override;
  void take_events() override;
  std::optional<Clock::Duration> paint(Clock::Duration now,
                                       std::optional<Clock::Duration> deadline) override;
  // Gives the browser control until `wake`, or with `for_key` until a key comes in.
  void sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake, bool for_key) override;
  void repaint();
  std::shared_ptr<const Frame> frame_for(BlinkPhase phase, int width, int height);

  double origin_ms_ = 0;

  CellGrid cells_{};
  CursorState cursor_{};
  std::optional<RgbImage> picture_;  // shown instead of the text screen when set
  bool dirty_ = true;
  BlinkPhase painted_phase_{};
  // The frames of the screen at hand, one per blink phase met: a blinking screen repaints by
  // alternating between them. Emptied by every change.
  std::vector<std::shared_ptr<const Frame>> frames_;
  std::shared_ptr<const Frame> painted_;  // what the canvas shows
  // What the screen means, for the page's screen-reader text (web_screen_text.h), and the
  // page's high-contrast choice.
  ScreenText text_;
  bool text_changed_ = false;
  bool high_contrast_ = false;
};

}  // namespace tavorin
