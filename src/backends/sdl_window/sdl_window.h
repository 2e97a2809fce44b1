#pragma once
// The program in a window of its own: the text screen drawn as a VGA adapter draws it, the
// splash picture in its graphics mode, keys from the window's keyboard.
//
// Events and waits. SDL keeps a window alive only while someone reads its events: a window
// whose events wait unread is not redrawn when uncovered or resized, cannot be closed, and
// loses text typed meanwhile. The program is single-threaded and spends its time in three
// kinds of wait: key reads (next_key), tones and delays (both through the program's Clock).
// So the window owns the clock the program runs on (SdlWindowClock, given to the console and
// the tone sink): every wait, whatever it waits for, sleeps in SDL_WaitEventTimeout and
// handles the window's events as they come. Keys go into the window's own buffer in the order
// typed and stay there until next_key takes them (text typed with the left Alt held is dropped,
// as the terminal drops Alt+key; AltGr, the right Alt, types its characters); uncovering and
// resizing repaint at once; blinking repaints at the blink changes; closing the window, or its
// destruction by another X client (x11_window.h), throws QuitProgram out of whichever wait is
// running, so the program ends at once, unwinding through its destructors.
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
// A tone sink given this clock must therefore do its waiting through it, and be safe to leave
// by that exception.
//
// Painting. The console presents after every change; the window paints at once unless it
// painted less than 15 ms before, and always before any wait, so a screen is complete on the
// window whenever the program stops to wait. The picture is built by the renderer core
// (screen_renderer.h) at the window's size and copied into the window's own surface.
//
// Invariant: everything here runs on the thread that opened the window.

#include <SDL.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "backends/host/real_clock.h"
#include "backends/sdl_window/x11_window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/opened.h"
#include "vga_screen/screen_renderer.h"

namespace tavorin {

class SdlWindow;

// The program's clock while it runs in a window: real time, and every wait on it keeps the
// window answering (see above). Throws QuitProgram from sleep_until once the window is closed.
class SdlWindowClock final : public Clock {
 public:
  explicit SdlWindowClock(SdlWindow& window) : window_(window) {}
  Duration now() const override;
  void sleep_until(Duration deadline) override;

 private:
  SdlWindow& window_;
};

struct SdlWindowOptions {
  // Tests run on SDL's offscreen or dummy video driver; the program never does, since a window
  // nobody sees is no window.
  bool allow_virtual_driver = false;
  // The drawable size in pixels; 0 picks the largest whole multiple of 720x540 that fits the
  // desktop.
  int width_px = 0;
  int height_px = 0;
  // Where the window reads the time (blinking, paint pacing, deadlines); null for real time.
  // Tests give a virtual clock to see both blink phases, and then only wait for moments passed.
  Clock* time_source = nullptr;
};

// True when there is a desktop to open a window on (an X11 or Wayland display is named).
bool window_available();

class SdlWindow final : public Display, public KeySource {
 public:
  // Opens the window, or gives none with a line saying why not (no display, SDL failing, only
  // a virtual video driver present).
  static Opened<SdlWindow> open(const SdlWindowOptions& options = {});

  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // The clock the console and the tone sink must be given.
  Clock& clock() { return clock_; }

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override { return true; }

  // Throws QuitProgram once the window is closed.
  std::optional<int> next_key(std::optional<Clock::Duration> deadline) override;

  // Once QuitProgram was thrown: 128 + the number of the signal that asked the program to stop,
  // or 0 when the window was closed.
  int quit_status() const { return stop_signal_ != 0 ? 128 + stop_signal_ : 0; }

  // What the window shows now, read back from its surface, and the blink phase it was drawn in
  // (for tests).
  RgbImage read_pixels();
  BlinkPhase painted_phase() const { return painted_phase_; }

 private:
  friend class SdlWindowClock;
  class SignalWatch;

  SdlWindow(SDL_Window* window, Clock* time_source);

  Clock::Duration now() const { return time_.now(); }
  // Handles events until `deadline` (for ever without one), or until a key is buffered when
  // `until_key`.
  void wait(std::optional<Clock::Duration> deadline, bool until_key);
  void handle(const SDL_Event& event);
  // Something to show has changed: paints now, or leaves it to the next wait when the last paint
  // was very recent.
  void changed();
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
  SdlWindowClock clock_{*this};

  CellGrid cells_{};
  CursorState cursor_{0, 0, CursorShape::kOff};
  std::optional<RgbImage> picture_;  // shown instead of the text screen when present
  BlinkPhase painted_phase_{};
  Clock::Duration painted_at_{0};
  bool dirty_ = false;  // the window shows an older screen than the one given

  std::deque<int> keys_;
  // The modifiers held at the last key event: text typed with the left Alt is no text.
  Uint16 key_modifiers_ = KMOD_NONE;
  bool closed_ = false;
  int stop_signal_ = 0;  // the request to stop that closed the window, 0 for none
  std::unique_ptr<SignalWatch> signal_watch_;
};

}  // namespace tavorin
