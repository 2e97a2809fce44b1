#include "backends/terminal/terminal_backend.h"

// Our headers come before curses, whose macros (timeout, clear, ...) would garble them.
#include "backends/host/printable_text.h"
#include "backends/host/stop_signals.h"
#include "backends/terminal/key_mapping.h"
#include "backends/terminal/pc_colors.h"
#include "backends/terminal/sixel_encoding.h"
#include "backends/terminal/terminal_reply.h"
#include "platform/cp850.h"
#include "platform/screen_text.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// term.h defines macros named after terminfo capabilities (lines, columns, ...).
#undef lines
#undef columns

namespace tavorin {
namespace {

using terminal::PictureMethod;

constexpr int kInputFd = STDIN_FILENO;
constexpr int kOutputFd = STDOUT_FILENO;
constexpr int kEscapeDelayMs = 25;
// Every terminal answers the device attributes request, so only one that never answers waits
// the whole time; an answer that still comes later is dropped by next_key.
constexpr auto kQueryTimeout = std::chrono::milliseconds(1000);

// Every signal whose default action ends the process is either a request to stop, which the
// program answers by unwinding from whichever wait it is in (host/stop_signals.h), or a fault,
// after which it only restores the terminal and dies; or it is ignored, where an error return
// serves better.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// A write to a closed pipe or past the file size limit then fails with EPIPE or EFBIG, which
// every write checks, instead of ending the program with the terminal raw.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

// State the signal handlers read. Set up before the handlers are installed and left alone
// while they are, so the handlers see consistent values.
volatile std::sig_atomic_t g_resize_pending = 0;
int g_wake_pipe[2] = {-1, -1};
char g_restore_sequence[256];
std::size_t g_restore_length = 0;
termios g_original_termios{};
bool g_have_termios = false;
std::atomic<bool> g_session_open{false};

void wake() {
  if (g_wake_pipe[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(g_wake_pipe[1], &byte, 1);
  }
}

// Async-signal-safe: only write() and tcsetattr().
void restore_terminal_from_signal() {
  if (g_restore_length > 0) {
    [[maybe_unused]] const ssize_t written =
        ::write(kOutputFd, g_restore_sequence, g_restore_length);
  }
  if (g_have_termios) {
    ::tcsetattr(kInputFd, TCSANOW, &g_original_termios);
  }
}

void die_by(int signal_number) {
  restore_terminal_from_signal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

extern "C" void on_resize_signal(int) {
  g_resize_pending = 1;
  wake();
}

extern "C" void on_crash_signal(int signal_number) {
  die_by(signal_number);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN) {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Takes the character set from the environment, and makes sure wide characters reach the
// terminal as UTF-8 even where it names no locale, since the code page 850 glyphs need
// characters beyond ASCII. Only LC_CTYPE: under LC_NUMERIC from a Portuguese environment
// strtod() would stop at the "." of the program's numbers held as texts ("0.9").
void choose_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
      std::setlocale(LC_CTYPE, "C.utf8");
    }
  }
}

// Asks the terminal what pictures it can show, reading the answer before curses reads any
// input. Bytes typed during the short wait are lost; a terminal that does not answer costs the
// time-out once. A terminal that does not know the kitty query may print it: the caller asks
// on the alternate screen and clears it afterwards, so that the student's screen stays clean.
terminal::QueryReply query_terminal() {
  termios original{};
  if (::tcgetattr(kInputFd, &original) != 0) {
    return {};
  }
  termios raw = original;
  cfmakeraw(&raw);
  if (::tcsetattr(kInputFd, TCSANOW, &raw) != 0) {
    return {};
  }
  std::string reply_bytes;
  terminal::QueryReply reply;
  if (write_all(kOutputFd, terminal::capability_query())) {
    const auto until = std::chrono::steady_clock::now() + kQueryTimeout;
    while (!reply.complete) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd in{kInputFd, POLLIN, 0};
      const int ready = ::poll(&in, 1, static_cast<int>(left.count()) + 1);
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      if (ready <= 0 || (in.revents & POLLIN) == 0) {
        break;
      }
      char buffer[256];
      const ssize_t got = ::read(kInputFd, buffer, sizeof buffer);
      if (got <= 0) {
        break;
      }
      reply_bytes.append(buffer, static_cast<std::size_t>(got));
      reply = terminal::parse_query_reply(reply_bytes);
    }
  }
  ::tcsetattr(kInputFd, TCSANOW, &original);
  return reply;
}

void append_capability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) {
    out += value;
  }
}

// Gives curses the terminal's size, no larger than the backend uses.
void take_terminal_size() {
  winsize size{};
  if (::ioctl(kOutputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(std::min<int>(size.ws_row, TerminalBackend::kMaxRows),
                std::min<int>(size.ws_col, TerminalBackend::kMaxColumns));
  }
}

// The terminal's own way to put the cursor in the top-left cell.
std::string home_cursor() {
  const char* address = tigetstr("cup");
  if (address == nullptr || address == reinterpret_cast<char*>(-1)) {
    return "\033[H";
  }
  const char* home = tiparm(address, 0, 0);
  return home != nullptr ? home : "\033[H";
}

// newterm() at the terminal's size, bounded: left to itself curses would hold every cell of a
// giant terminal, several times over. LINES and COLUMNS, which override the size the terminal
// reports, are its only way in; they are put back as they were right after.
SCREEN* new_bounded_screen() {
  winsize size{};
  if (::ioctl(kOutputFd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return newterm(nullptr, stdout, stdin);
  }
  const char* names[2] = {"LINES", "COLUMNS"};
  const int values[2] = {std::min<int>(size.ws_row, TerminalBackend::kMaxRows),
                         std::min<int>(size.ws_col, TerminalBackend::kMaxColumns)};
  std::optional<std::string> saved[2];
  for (int i = 0; i < 2; ++i) {
    if (const char* value = std::getenv(names[i])) {
      saved[i] = value;
    }
    ::setenv(names[i], std::to_string(values[i]).c_str(), 1);
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  for (int i = 0; i < 2; ++i) {
    if (saved[i]) {
      ::setenv(names[i], saved[i]->c_str(), 1);
    } else {
      ::unsetenv(names[i]);
    }
  }
  return screen;
}

// Why open() gives up: the line for the student and the detail for the log (platform/opened.h).
struct OpenFailure {
  std::string student_line;
  std::string detail;
};

std::string term_name() {
  const char* term = std::getenv("TERM");
  return term != nullptr ? printable_text(term) : "";
}

// Cell height over cell width, from the pixel size the terminal reports, else the usual 2.
double cell_aspect(const winsize& size) {
  if (size.ws_xpixel > 0 && size.ws_ypixel > 0 && size.ws_col > 0 && size.ws_row > 0) {
    const double cell_width = static_cast<double>(size.ws_xpixel) / size.ws_col;
    const double cell_height = static_cast<double>(size.ws_ypixel) / size.ws_row;
    if (cell_width > 0 && cell_height > 0) {
      return cell_height / cell_width;
    }
  }
  return 2.0;
}

}  // namespace

struct TerminalBackend::Session {
  Clock& clock;
  SCREEN* screen = nullptr;
  terminal::ColorLayout colors;
  bool color = false;
  PictureMethod picture_method = PictureMethod::kHalfBlocks256;
  std::optional<StopSignals> stop_signals;
  struct sigaction previous_actions[NSIG] = {};
  bool replaced[NSIG] = {};
  // The signal that ended the program (SIGHUP for a closed terminal), once QuitProgram is thrown.
  int stop_signal = 0;

  // The start of a terminal's answer that a read ended in, and when its Esc came: the next
  // input may be its rest (key_mapping.h).
  std::vector<terminal::CursesInput> held_answer;
  Clock::Duration held_since{};

  // What the program last asked to show, kept for repainting after a resize.
  bool have_screen = false;
  CellGrid wanted_cells{};
  CursorState wanted_cursor{};
  std::optional<ScreenPoint> focus;
  // What curses was last told to draw; valid only while full_redraw is false.
  CellGrid drawn_cells{};
  bool full_redraw = true;
  int cursor_visibility = -1;

  // A file in memory that one refresh of the text screen is written to (or -1: none).
  int frame_fd = -1;

  bool showing_picture = false;
  bool kitty_picture_on_screen = false;
  RgbImage picture;

  explicit Session(Clock& c) : clock(c) {}

  bool too_small() const { return LINES < kScreenRows || COLS < kScreenColumns; }
  int origin_row() const { return std::max(0, (LINES - kScreenRows) / 2); }
  int origin_column() const { return std::max(0, (COLS - kScreenColumns) / 2); }

  void set_cursor_visibility(int visibility) {
    if (visibility != cursor_visibility) {
      curs_set(visibility);
      cursor_visibility = visibility;
    }
  }

  void init_colors() {
    color = has_colors();
    if (color) {
      start_color();
    }
    colors = terminal::choose_color_layout(color, COLORS, COLOR_PAIRS);
    if (colors.depth == terminal::ColorDepth::kMonochrome) {
      return;
    }
    if (colors.pair_zero_is_grey_on_black) {
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    } else {
      // No cell uses pair 0 then, but curses goes back to it at the end of every refresh:
      // as the terminal's own colours that costs a reset, not a reset and two colours.
      use_default_colors();
    }
    const int foregrounds = colors.depth == terminal::ColorDepth::kSixteen ? 16 : 8;
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      for (int background = 0; background < 8; ++background) {
        const short pair =
            terminal::color_pair_for(foreground, background, colors.pair_zero_is_grey_on_black);
        if (pair != 0) {
          init_pair(pair, terminal::curses_color(foreground), terminal::curses_color(background));
        }
      }
    }
    // Blank space curses fills in (a cleared screen, the margins around the 80x25 screen) is
    // black, as on the PC, whatever the terminal's own background.
    const short black = terminal::color_pair_for(7, 0, colors.pair_zero_is_grey_on_black);
    wbkgdset(stdscr, static_cast<chtype>(' ') | static_cast<chtype>(COLOR_PAIR(black)));
  }

  void draw_cell(int row, int column, Cell cell) {
    const terminal::CellStyle style = terminal::style_for_attribute(cell.attr, colors);
    attr_t attributes = A_NORMAL;
    if (style.bold) {
      attributes |= A_BOLD;
    }
    if (style.blink) {
      attributes |= A_BLINK;
    }
    if (style.reverse) {
      attributes |= A_REVERSE;
    }
    const wchar_t text[2] = {static_cast<wchar_t>(cp850_to_unicode(cell.ch)), L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes, style.pair, nullptr);
    mvwadd_wch(stdscr, origin_row() + row, origin_column() + column, &character);
  }

  void draw_too_small_notice() {
    set_cursor_visibility(0);
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    const std::string first = "Aumente o terminal para 80x25";
    const std::string second = "(agora " + std::to_string(COLS) + "x" + std::to_string(LINES) + ")";
    const int row = std::max(0, LINES / 2 - 1);
    mvwaddnstr(stdscr, row, std::max(0, (COLS - static_cast<int>(first.size())) / 2), first.c_str(),
               COLS);
    mvwaddnstr(stdscr, row + 1, std::max(0, (COLS - static_cast<int>(second.size())) / 2),
               second.c_str(), COLS);
    wrefresh(stdscr);
    full_redraw = true;
  }

  void draw_text_screen() {
    if (!have_screen) {
      return;
    }
    if (too_small()) {
      draw_too_small_notice();
      return;
    }
    if (full_redraw) {
      wattrset(stdscr, A_NORMAL);
      werase(stdscr);
    }
    for (int row = 0; row < kScreenRows; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        const auto at = static_cast<std::size_t>(row * kScreenColumns + column);
        if (full_redraw || wanted_cells[at] != drawn_cells[at]) {
          draw_cell(row, column, wanted_cells[at]);
        }
      }
    }
    drawn_cells = wanted_cells;
    full_redraw = false;
    // A cursor is hidden before the screen changes and shown after, so that it is never seen
    // travelling across the drawing.
    const int visibility = wanted_cursor.shape == CursorShape::kOff ? 0 : 1;
    // A hidden cursor goes where the student's attention is, for a screen reader that follows
    // it; with nowhere to go it is left where the drawing ended, which saves a move.
    const bool placed = visibility == 1 || focus.has_value();
    const ScreenPoint at =
        visibility == 0 && focus ? *focus : ScreenPoint{wanted_cursor.row, wanted_cursor.column};
    wmove(stdscr, origin_row() + std::clamp(at.row, 0, kScreenRows - 1),
          origin_column() + std::clamp(at.column, 0, kScreenColumns - 1));
    leaveok(stdscr, placed ? FALSE : TRUE);
    in_one_write([&] {
      if (visibility == 0) {
        set_cursor_visibility(0);
      }
      wrefresh(stdscr);
      set_cursor_visibility(visibility);
    });
  }

  // Curses flushes its output after every cursor movement, so one refresh would reach the
  // terminal in many writes (a menu move in five). `draw` writes into a file in memory instead,
  // and what it wrote goes to the terminal in one write. Signals wait while standard output is
  // the file, so that a handler that restores the terminal always writes to the terminal.
  template <class Draw>
  void in_one_write(Draw&& draw) {
    const int terminal_fd = frame_fd >= 0 ? ::dup(kOutputFd) : -1;
    if (terminal_fd < 0) {
      draw();
      return;
    }
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    ::dup2(frame_fd, kOutputFd);
    draw();
    ::dup2(terminal_fd, kOutputFd);
    ::close(terminal_fd);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    const off_t length = ::lseek(frame_fd, 0, SEEK_CUR);
    std::string frame(static_cast<std::size_t>(std::max<off_t>(length, 0)), '\0');
    const ssize_t got = ::pread(frame_fd, frame.data(), frame.size(), 0);
    frame.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    ::lseek(frame_fd, 0, SEEK_SET);
    [[maybe_unused]] const int truncated = ::ftruncate(frame_fd, 0);
    write_all(kOutputFd, frame);
  }

  // Pictures bypass curses: curses is made to blank the screen, then the picture is written to
  // the terminal, and curses is told that the screen no longer shows what it believes.
  void draw_picture() {
    set_cursor_visibility(0);
    winsize size{};
    ::ioctl(kOutputFd, TIOCGWINSZ, &size);
    const double aspect = cell_aspect(size);
    std::string bytes;
    switch (picture_method) {
      case PictureMethod::kHalfBlocksTrueColor:
      case PictureMethod::kHalfBlocks256: {
        const int width = COLS;
        const int height = LINES * 2;
        const Rect where = fit_four_by_three(width, height, aspect / 2);
        bytes =
            terminal::encode_half_blocks(terminal::compose_on_black(picture, width, height, where),
                                         picture_method == PictureMethod::kHalfBlocksTrueColor);
        break;
      }
      case PictureMethod::kKitty: {
        const Rect where = fit_four_by_three(COLS, LINES, aspect);
        bytes = std::string(terminal::kitty_delete_all());
        bytes += "\033[" + std::to_string(where.y + 1) + ";" + std::to_string(where.x + 1) + "H";
        bytes += terminal::encode_kitty(picture, where.width, where.height);
        kitty_picture_on_screen = true;
        break;
      }
      case PictureMethod::kSixel: {
        // One row is kept free below the picture, so that no terminal scrolls after it.
        const Rect where = fit_four_by_three(COLS, LINES - 1, aspect);
        const int cell_width =
            std::max(size.ws_xpixel > 0 && size.ws_col > 0 ? size.ws_xpixel / size.ws_col : 10, 1);
        const int cell_height =
            std::max(size.ws_ypixel > 0 && size.ws_row > 0 ? size.ws_ypixel / size.ws_row : 20, 1);
        const Rect pixels = terminal::bounded_picture_size(picture, where.width * cell_width,
                                                           where.height * cell_height);
        const int columns = (pixels.width + cell_width - 1) / cell_width;
        const int rows = (pixels.height + cell_height - 1) / cell_height;
        const int top = where.y + std::max(0, (where.height - rows) / 2);
        const int left = where.x + std::max(0, (where.width - columns) / 2);
        bytes = "\033[" + std::to_string(top + 1) + ";" + std::to_string(left + 1) + "H";
        bytes +=
            terminal::encode_sixel(terminal::scale_image(picture, pixels.width, pixels.height));
        break;
      }
    }
    // Where curses believes the cursor is after blanking the screen, and out of the pending
    // wrap a picture that ends in the bottom-right cell leaves: a terminal without
    // background-colour erase is cleared next by writing blanks, whose first would scroll.
    bytes += home_cursor();
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    wrefresh(stdscr);
    std::fflush(stdout);
    write_all(kOutputFd, bytes);
    full_redraw = true;
  }

  void leave_picture() {
    if (kitty_picture_on_screen) {
      write_all(kOutputFd, terminal::kitty_delete_all());
      kitty_picture_on_screen = false;
    }
    showing_picture = false;
    clearok(curscr, TRUE);
    full_redraw = true;
  }

  void repaint() {
    clearok(curscr, TRUE);
    full_redraw = true;
    if (showing_picture) {
      draw_picture();
    } else if (have_screen) {
      draw_text_screen();
    } else {
      wrefresh(stdscr);
    }
  }

  void handle_resize() {
    take_terminal_size();
    repaint();
  }

  // Acts on what the signal handlers left: a resize repaints, a stop request throws.
  void handle_signals() {
    char drained[64];
    while (::read(g_wake_pipe[0], drained, sizeof drained) > 0) {
    }
    if (StopSignals::pending() != 0) {
      stop_signal = StopSignals::pending();
      throw QuitProgram{};
    }
    if (g_resize_pending != 0) {
      g_resize_pending = 0;
      handle_resize();
    }
  }

  // The terminal went away: closed, it ends the program as its hang-up signal would
  // (`implied_signal` SIGHUP); at the end of its input, as a normal end (0), unless a signal
  // came meanwhile.
  [[noreturn]] void terminal_gone(int implied_signal) {
    if (stop_signal == 0) {
      stop_signal = StopSignals::pending() != 0 ? StopSignals::pending() : implied_signal;
    }
    throw QuitProgram{};
  }

  // After an Esc: reads what is already buffered behind it and gives the Esc key, or nothing
  // when the Esc began a key with Alt or a sequence to drop (key_mapping.h). What follows that
  // is put back to be read as typed. `after` starts with what an earlier read left held, the
  // first `held` of it, and the input that came next.
  std::optional<int> read_escape(std::vector<terminal::CursesInput> after = {},
                                 std::size_t held = 0) {
    bool nothing_more = false;
    for (;;) {
      const terminal::EscapeReading reading =
          terminal::read_after_escape(after, nothing_more, held);
      if (reading.verdict == terminal::EscapeReading::Verdict::kHold) {
        if (held == 0) {
          held_since = clock.now();
        }
        held_answer = std::move(after);
        return std::nullopt;
      }
      if (reading.verdict != terminal::EscapeReading::Verdict::kReadMore) {
        put_back(std::span(after).subspan(reading.consumed));
        if (reading.verdict == terminal::EscapeReading::Verdict::kEscapeKey) {
          return terminal::map_curses_input({false, 0x1B});
        }
        return std::nullopt;
      }
      wint_t next = 0;
      const int got = wget_wch(stdscr, &next);
      if (got == KEY_CODE_YES || got == OK) {
        after.push_back({got == KEY_CODE_YES, static_cast<std::uint32_t>(next)});
      } else {
        nothing_more = true;
      }
    }
  }

  // The key `input` stands for: an Esc begins a reading of what follows it, and the start of
  // a terminal's answer held from the last read takes this input as its possible rest.
  std::optional<int> decode(terminal::CursesInput input) {
    if (!held_answer.empty()) {
      std::vector<terminal::CursesInput> after = std::exchange(held_answer, {});
      if (clock.now() - held_since <= terminal::kAnswerPatience) {
        const std::size_t held = after.size();
        after.push_back(input);
        return read_escape(std::move(after), held);
      }
    }
    if (!input.function_key && input.value == 0x1B) {
      return read_escape();
    }
    return terminal::map_curses_input(input);
  }

  // ncurses gives back what was put back last first, so the inputs go back in reverse.
  static void put_back(std::span<const terminal::CursesInput> inputs) {
    for (auto input = inputs.rbegin(); input != inputs.rend(); ++input) {
      if (input->function_key) {
        ungetch(static_cast<int>(input->value));
      } else {
        unget_wch(static_cast<wchar_t>(input->value));
      }
    }
  }

  // Decodes everything curses can read now into `keys`, in the order typed.
  void gather_keys(KeyQueue& keys) {
    for (;;) {
      wint_t character = 0;
      const int got = wget_wch(stdscr, &character);
      if (got != KEY_CODE_YES && got != OK) {
        return;
      }
      if (got == KEY_CODE_YES && character == KEY_RESIZE) {
        handle_resize();
        continue;
      }
      const std::optional<int> key =
          decode({got == KEY_CODE_YES, static_cast<std::uint32_t>(character)});
      if (key) {
        keys.push(*key);
      }
    }
  }

  // Sleeps in ppoll() until input, a signal or `wake`; a closed terminal throws QuitProgram.
  void sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake) {
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (wake) {
      const Clock::Duration left = std::max(*wake - now, Clock::Duration::zero());
      const auto capped = std::min<Clock::Duration>(left, std::chrono::hours(24));
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(capped);
      timeout.tv_sec = static_cast<time_t>(seconds.count());
      timeout.tv_nsec = static_cast<long>((capped - seconds).count());
      timeout_pointer = &timeout;
    }
    pollfd fds[2] = {{kInputFd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    const int ready = ::ppoll(fds, 2, timeout_pointer, nullptr);
    if (ready < 0) {
      if (errno == EINTR) {
        return;
      }
      terminal_gone(SIGHUP);
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminal_gone(SIGHUP);
    }
    if ((fds[0].revents & POLLIN) != 0) {
      int pending = 0;
      if (::ioctl(kInputFd, FIONREAD, &pending) == 0 && pending == 0) {
        terminal_gone(0);  // readable with nothing to read: end of input
      }
    }
  }

  void install_signal_handlers() {
    stop_signals.emplace(wake, restore_terminal_from_signal);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_resize_signal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previous_actions[SIGWINCH]);
    replaced[SIGWINCH] = true;
    action.sa_handler = on_crash_signal;
    action.sa_flags = SA_NODEFER | SA_RESETHAND;
    for (const int signal_number : kCrashSignals) {
      sigaction(signal_number, &action, &previous_actions[signal_number]);
      replaced[signal_number] = true;
    }
    action.sa_handler = SIG_IGN;
    action.sa_flags = 0;
    for (const int signal_number : kIgnoredSignals) {
      sigaction(signal_number, &action, &previous_actions[signal_number]);
      replaced[signal_number] = true;
    }
  }

  void restore_signal_handlers() {
    stop_signals.reset();
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
      if (replaced[signal_number]) {
        sigaction(signal_number, &previous_actions[signal_number], nullptr);
        replaced[signal_number] = false;
      }
    }
  }

  void prepare_restore_sequence() {
    std::string sequence;
    append_capability(sequence, "sgr0");
    append_capability(sequence, "cnorm");
    append_capability(sequence, "rmkx");
    append_capability(sequence, "rmcup");
    if (sequence.size() < sizeof g_restore_sequence) {
      std::memcpy(g_restore_sequence, sequence.data(), sequence.size());
      g_restore_length = sequence.size();
    }
  }

  void close() {
    if (screen != nullptr) {
      if (kitty_picture_on_screen) {
        write_all(kOutputFd, terminal::kitty_delete_all());
      }
      wattrset(stdscr, A_NORMAL);
      curs_set(1);
      endwin();
      delscreen(screen);
      screen = nullptr;
    }
    if (g_have_termios) {
      ::tcsetattr(kInputFd, TCSANOW, &g_original_termios);
    }
    restore_signal_handlers();
    if (frame_fd >= 0) {
      ::close(frame_fd);
      frame_fd = -1;
    }
    g_restore_length = 0;
    g_have_termios = false;
    for (int& fd : g_wake_pipe) {
      if (fd >= 0) {
        ::close(fd);
        fd = -1;
      }
    }
    g_resize_pending = 0;
  }
};

Opened<TerminalBackend> TerminalBackend::open(Clock& clock) {
  if (!::isatty(kInputFd) || !::isatty(kOutputFd)) {
    return Opened<TerminalBackend>::failed(
        "Tavorin precisa de um terminal (entrada e saída padrão).",
        "standard input or output is not a terminal");
  }
  if (g_session_open.exchange(true)) {
    throw std::logic_error("only one terminal backend may be open at a time");
  }
  auto session = std::make_unique<Session>(clock);
  try {
    choose_locale();
    g_have_termios = ::tcgetattr(kInputFd, &g_original_termios) == 0;

    if (::pipe2(g_wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
      throw OpenFailure{"Não foi possível preparar o terminal.",
                        std::string("pipe2 failed: ") + std::strerror(errno)};
    }
    g_resize_pending = 0;
    // Installed before curses starts, so that curses leaves SIGWINCH and the stop signals to us.
    session->install_signal_handlers();

    set_escdelay(kEscapeDelayMs);
    session->screen = new_bounded_screen();
    if (session->screen == nullptr) {
      throw OpenFailure{"O terminal não é conhecido (verifique TERM).",
                        "curses does not know the terminal TERM=" + term_name()};
    }
    set_term(session->screen);
    take_terminal_size();
    const char* addressing = tigetstr("cup");
    if (addressing == nullptr || addressing == reinterpret_cast<char*>(-1)) {
      throw OpenFailure{"O terminal não sabe posicionar o cursor (verifique TERM).",
                        "the terminal TERM=" + term_name() + " has no cursor addressing (cup)"};
    }
    set_escdelay(kEscapeDelayMs);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    for (const terminal::KeySequence& alternative : terminal::alternative_key_sequences()) {
      define_key(alternative.sequence, 0);
      define_key(alternative.sequence, alternative.curses_key);
    }
    session->frame_fd = ::memfd_create("tavorin-frame", MFD_CLOEXEC);
    session->init_colors();
    session->prepare_restore_sequence();
    session->set_cursor_visibility(0);
    wrefresh(stdscr);  // enters the alternate screen and clears it

    const char* tmux = std::getenv("TMUX");
    const bool inside_tmux = tmux != nullptr && *tmux != '\0';
    terminal::QueryReply reply;
    if (!inside_tmux) {
      reply = query_terminal();
      clearok(curscr, TRUE);
      wrefresh(stdscr);
    }
    const char* colorterm = std::getenv("COLORTERM");
    session->picture_method =
        terminal::choose_picture_method(reply, inside_tmux, colorterm ? colorterm : "");
  } catch (const OpenFailure& failure) {
    session->close();
    g_session_open = false;
    return Opened<TerminalBackend>::failed(failure.student_line, failure.detail);
  } catch (...) {
    session->close();
    g_session_open = false;
    throw;
  }
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(session)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<Session> session) : session_(std::move(session)) {}

TerminalBackend::~TerminalBackend() {
  session_->close();
  g_session_open = false;
}

void TerminalBackend::present(const CellGrid& cells, const CursorState& cursor) {
  if (session_->showing_picture) {
    session_->leave_picture();
  }
  session_->wanted_cells = cells;
  session_->wanted_cursor = cursor;
  session_->have_screen = true;
  session_->draw_text_screen();
}

void TerminalBackend::show_picture(const RgbImage& picture) {
  session_->picture = picture;
  session_->showing_picture = true;
  session_->draw_picture();
}

void TerminalBackend::describe(const ScreenText& text) {
  session_->focus = text.focus;
}

bool TerminalBackend::is_color() const {
  return session_->color;
}

Clock::Duration TerminalBackend::now() const {
  return session_->clock.now();
}

// Keys are decoded in every wait, as they come, so that an Esc typed during a tone stays apart
// from the key after it; a resize repaints; a stop request throws QuitProgram.
void TerminalBackend::take_events() {
  session_->handle_signals();
  session_->gather_keys(keys());
}

void TerminalBackend::sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake,
                                  bool /*for_key*/) {
  session_->sleep_until(now, wake);
}

int TerminalBackend::quit_status() const {
  return session_->stop_signal != 0 ? 128 + session_->stop_signal : 0;
}

terminal::PictureMethod TerminalBackend::picture_method() const {
  return session_->picture_method;
}

}  // namespace tavorin
