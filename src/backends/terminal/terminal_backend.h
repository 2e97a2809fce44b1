#pragma once
// The student's terminal as display and keyboard, through ncursesw.
//
// Use, in main():
//
//   RealClock real_clock;
//   Opened<TerminalBackend> terminal = TerminalBackend::open(real_clock);
//   if (!terminal) { print terminal.student_line(), log terminal.error() and stop; }
//   Console console(*terminal, *terminal, terminal->clock(), tones);  // tones on clock() too
//   try {
//     run the program on `console`;
//   } catch (const QuitProgram&) {
//     return terminal->quit_status();
//   }
//   // `terminal` going out of scope gives the terminal back as the student had it.
//
// open() gives no backend, with a message for the student, when standard input or output is
// no terminal, or TERM names a terminal that curses does not know or that cannot place the
// cursor. Only one backend may be open at a time (a second open() throws std::logic_error): it
// owns the process's signal handlers while it lives.
//
// Waits are those of every interactive backend (backends/interactive/interactive_backend.h):
// keys are decoded as they come and kept in order, a resize repaints at once, and a request to
// stop or a closed terminal throws QuitProgram out of whichever wait is running. The terminal
// draws each screen as it is given it, so there is nothing left to paint when a wait sleeps.
//
// Ways out: the destructor restores the terminal (alternate screen left, so the screen and
// cursor found at start come back). Every signal whose default action ends the process is
// handled. The requests to stop (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM and the
// others, the real-time ones too) and a terminal that closes (hang-up, end of input) end the
// current wait with QuitProgram; quit_status() is then 128 + the signal's number (SIGHUP's for
// a closed terminal, none at the end of input), as a shell reports a program that the signal
// ended. A second request while the first is still pending (the program busy outside any
// wait) ends the program at once, after restoring the terminal. Faults (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS) restore the terminal as far as a signal handler can
// and then take their default action. SIGPIPE and SIGXFSZ are ignored: the write concerned
// fails instead. A request to stop that was ignored or handled by someone else when the backend
// opened (nohup, a profiler) is left so.
//
// The 80x25 screen is centred in a larger terminal; in a smaller one a notice asks for a larger
// terminal until it is resized. A terminal of giant size is used as one of at most
// kMaxColumns x kMaxRows cells from its top-left corner, so that no screen or picture costs more
// than that. A wait sleeps in ppoll() until input, a signal or its deadline (on `clock`), and
// wakes for nothing else.
//
// Keys: an Esc that arrives together with other input is a key pressed with Alt or a sequence
// of the terminal's, and is dropped with it as a key with no code (key_mapping.h); an Esc alone
// is the Esc key, 25 ms after it came. Keys typed while the program is busy outside any wait
// stay buffered, but arrive together: an Esc and a key typed then are taken as Alt and the key.
//
// Pictures: show_picture() draws through the kitty graphics protocol or sixel where the
// terminal said at open() that it can, else with half-block characters (always inside tmux),
// filling the terminal at 4:3 on black; the next present() brings the text screen back whole.
//
// open() sets LC_CTYPE from the environment (falling back to C.UTF-8), and nothing else of the
// locale, so number formatting and parsing stay in the "C" locale.

#include <memory>
#include <optional>

#include "backends/interactive/interactive_backend.h"
#include "backends/terminal/picture_encoding.h"
#include "platform/clock.h"
#include "platform/opened.h"

namespace tavorin {

class TerminalBackend final : public InteractiveBackend {
 public:
  // Beyond these the terminal's size is not used (see above): the largest picture, 640 x 480,
  // one pixel to a half-block, and the text screen many times over.
  static constexpr int kMaxColumns = 640;
  static constexpr int kMaxRows = 240;

  // Takes over the terminal on standard input and output. `clock` is the clock whose time the
  // key deadlines are on; it must outlive the backend.
  static Opened<TerminalBackend> open(Clock& clock);

  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void show_picture(const RgbImage& picture) override;
  bool is_color() const override;
  // Keeps where the student's attention is: a hidden cursor is left there (a screen reader
  // that follows the cursor reads the lit item, the field or the feedback word).
  void describe(const ScreenText& text) override;

  // After QuitProgram: the status the program exits with, 128 + the number of the signal that
  // stopped it (SIGHUP for a closed terminal), or 0 when it stopped on its own or its input
  // ended. clock() reads the time of the clock given to open().
  int quit_status() const override;

  // How pictures are drawn on this terminal, found once at open().
  terminal::PictureMethod picture_method() const;

 private:
  struct Session;

  explicit TerminalBackend(std::unique_ptr<Session> session);
  Clock::Duration now() const override;
  void take_events() override;
  void sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake, bool for_key) override;

  std::unique_ptr<Session> session_;
};

}  // namespace tavorin
