#pragma once
// The student's terminal as display and keyboard, through ncursesw.
//
// Use, in main():
//
//   RealClock clock;
//   Opened<TerminalBackend> terminal = TerminalBackend::open(clock);
//   if (!terminal) { print terminal.error() and stop; }
//   Console console(*terminal, *terminal, clock, tones);
//   try {
//     run the program on `console`;
//   } catch (const QuitProgram&) {
//   }
//   // `terminal` going out of scope gives the terminal back as the student had it.
//
// open() gives no backend, with a message for the student, when standard input or output is
// no terminal, or TERM names a terminal that curses does not know or that cannot place the
// cursor. Only one backend may be open at a time (a second open() throws std::logic_error): it owns
// the process's signal handlers for SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH and the crash
// signals while it lives.
//
// Ways out: the destructor restores the terminal (alternate screen left, so the screen and
// cursor found at start come back). SIGTERM, SIGHUP, SIGINT and SIGQUIT, and a terminal that closes
// (hang-up, end of input), make the next next_key() throw QuitProgram, so main() unwinds
// normally; a second such signal while the first is still pending ends the program at once,
// after restoring the terminal. Crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL)
// restore the terminal as far as a signal handler can and then take their default action.
//
// The 80x25 screen is centred in a larger terminal; in a smaller one a notice asks for a larger
// terminal until it is resized. Keys stay buffered while the program is busy; a wait for a key
// sleeps in poll() until a key, a signal or the deadline (on `clock`), and never wakes between.
//
// Pictures: show_picture() draws through the kitty graphics protocol or sixel where the
// terminal said at open() that it can, else with half-block characters (always inside tmux),
// filling the terminal at 4:3 on black; the next present() brings the text screen back whole.
//
// open() sets LC_CTYPE from the environment (falling back to C.UTF-8), and nothing else of the
// locale, so number formatting and parsing stay in the "C" locale.

#include <memory>
#include <optional>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/opened.h"
#include "platform/terminal/picture_encoding.h"

namespace tavorin {

class TerminalBackend final : public Display, public KeySource {
 public:
  // Takes over the terminal on standard input and output. `clock` is the clock whose time the
  // key deadlines are on; it must outlive the backend.
  static Opened<TerminalBackend> open(Clock& clock);

  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override;

  // Throws QuitProgram when the terminal went away or the program was asked to stop.
  std::optional<int> next_key(std::optional<Clock::Duration> deadline) override;

  // How pictures are drawn on this terminal, found once at open().
  terminal::PictureMethod picture_method() const;

 private:
  struct Session;

  explicit TerminalBackend(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

}  // namespace tavorin
