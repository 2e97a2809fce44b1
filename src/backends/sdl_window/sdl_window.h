#pragma once
// The program in a window of its own: the text screen drawn as a VGA adapter draws it, the
// splash picture in its graphics mode, keys from the window's keyboard.
//
// Events and waits. SDL keeps a window alive only while someone reads its events: a window
// whose events wait unread is not redrawn when uncovered or resized, cannot be closed, and
// loses text typed meanwhile. So every wait of the program (backends/interactive/
// interactive_backend.h) sleeps in SDL_WaitEventTimeout and handles the window's events as
// they come. Text typed with the left Alt held is dropped, as the terminal drops Alt+key;
// AltGr, the right Alt, types its characters. Uncovering and resizing repaint at once; blinking
// repaints at the blink changes; closing the window, or its destruction by another X client
// (x11_window.h), throws QuitProgram out of whichever wait is running.
//
// Signals. While the window is open it takes the requests to stop (host/stop_signals.h:
// SIGTERM, SIGINT, SIGHUP and their kind) in SDL's place: one ends whichever wait is running
// with QuitProgram, and quit_status() is then 128 + its number, as a shell reports a program the
// signal ended; a closed window gives 0. Faults keep their default action. A thread of the
// window's own does nothing but turn a signal into an SDL event, which wakes SDL's wait.
//
// Full screen (Alt+Enter, and back). The window manager's full screen where it has one; where
// it has none, the window itself is moved and sized to cover its display, and put back, so
// that the size SDL reports is always the size shown, which the picture is drawn at.
//
// Painting. The window paints in its waits, before it sleeps, only when something changed or
// the blink phase turned. The picture is built by the renderer core (screen_renderer.h) at the
// window's size and copied into the window's own surface.
//
// Invariant: everything here runs on the thread that opened the window.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "backends/host/real_clock.h"
#include "backends/interactive/interactive_backend.h"
#include "backends/sdl_window/x11_window.h"
#include "platform/clock.h"
#include "platform/opened.h"
#include "vga_screen/screen_renderer.h"

namespace tavorin {

struct SdlWindowOptions {
  // Tests run on SDL's offscreen or dummy video driver; the program never does, since a window
  // nobody sees is no window.
  bool allow_virtual_driver = false;
  // The drawable size in pixels; 0 picks the largest whole multiple of 720x540 that fits the
  // desktop.
  int width_px = 0;
  int height_px = 0;
  // Where the window reads the time (blinking, deadlines); null for real time.
  // Tests give a virtual clock to see both blink phases, and then only wait for moments passed.
  Clock* time_source = nullptr;
};

// True when there is a desktop to open a window on (an X11 or Wayland display is named).
bool window_available();

class SdlWindow final : public InteractiveBackend {
 public:
  // Opens the window, or gives none, saying why not (no display, SDL failing, only a virtual
  // video driver present).
  static Opened<SdlWindow> open(const SdlWindowOptions& options = {});

  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override { return true; }

  // Once QuitProgram was thrown: 128 + the number of the signal that asked the program to stop,
  // or 0 when the window was closed.
  int quit_status() const override { return stop_signal_ != 0 ? 128 + stop_signal_ : 0; }

  // What the window shows now, read back from its surface, and the blink phase it was drawn in
  // (for tests).
  RgbImage read_pixels();
  BlinkPhase painted_phase() const { return painted_phase_; }

 private:
  class SignalWatch;

  SdlWindow(SDL_Window* window, Clock* time_source);

  Clock::Duration now() const override { return time_.now(); }
  void take_events() override;
  std::optional<Clock::Duration> paint(Clock::Duration now,
                                       std::optional<Clock::Duration> deadline) override;
  void sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake, bool for_key) override;
  void handle(const SDL_Event& event);
  void repaint();
  RgbImage frame() const;
  // Puts the picture on the window's surface without showing it; false when there is none.
  bool draw();
  void toggle_full_screen();

  SDL_Window* window_;
  X11WindowWatch x11_;
  // Where the window was before it was made to cover its display by itself.
  std::optional<SDL_Rect> windowed_;

  RealClock real_clock_;
  Clock& time_;  // real_clock_ unless the options named another

  CellGrid cells_{};
  CursorState cursor_{0, 0, CursorShape::kOff};
  std::optional<RgbImage> picture_;  // shown instead of the text screen when present
  BlinkPhase painted_phase_{};
  bool dirty_ = false;  // the window shows an older screen than the one given

  // The modifiers held at the last key event: text typed with the left Alt is no text.
  Uint16 key_modifiers_ = KMOD_NONE;
  bool closed_ = false;
  int stop_signal_ = 0;  // the request to stop that closed the window, 0 for none
  std::unique_ptr<SignalWatch> signal_watch_;
};

}  // namespace tavorin
