#pragma once
// End-to-end harness: runs a program in a pseudo-terminal and reads what it shows through
// libvterm, a real terminal emulator, so that tests see the screen a student would see.
//
//   PtySession::Options options;
//   options.command = {TAVORIN_PROGRAM};
//   auto session = PtySession::spawn(options);
//   ASSERT_TRUE(session->wait_for_text("TAVORIN - MENU"));
//   session->send("\r");
//   EXPECT_EQ(session->row_text(8).substr(11, 14), "TAVORIN - MENU");
//
// Every wait is bounded by its time-out and ends as soon as its condition holds.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavorin::testing {

using namespace std::chrono_literals;

// Colours of one cell as the emulator shows it.
struct CellColor {
  std::uint32_t rgb = 0;     // 0xRRGGBB after palette lookup
  std::optional<int> index;  // palette index when the program chose one
  bool is_default = false;   // the terminal's default colour
};

struct ScreenCell {
  std::string text;  // UTF-8, " " for an empty cell
  CellColor foreground;
  CellColor background;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

class PtySession {
 public:
  struct Options {
    std::vector<std::string> command;
    std::string term = "xterm-256color";
    int rows = 25;
    int columns = 80;
    // Set in the child's environment; TMUX and COLORTERM are removed unless given here.
    std::vector<std::pair<std::string, std::string>> environment;
    // Shown on the emulator before the program starts, as a shell would have left it.
    std::string initial_output;
    // Whether the emulator answers the device attributes request (as every terminal does).
    bool answer_queries = true;
    // When set, what a different terminal would answer to the program's first device
    // attributes request, in place of libvterm's answer (which says: no graphics), for
    // example "\033_Gi=31;OK\033\\\033[?62c" for kitty or "\033[?62;4c" for sixel.
    std::optional<std::string> query_answer;
  };

  static std::unique_ptr<PtySession> spawn(const Options& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  pid_t pid() const { return pid_; }

  // Types `bytes` on the terminal's keyboard, as they are.
  void send(std::string_view bytes);

  // Presses a key as the emulator encodes it in its current modes (cursor keys follow the
  // keypad mode the program set).
  enum class Key {
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kEnter,
    kEscape,
    kBackspace,
    kDelete,
    kInsert,
    kF1,
  };
  void press(Key key);

  // Reads the program's output until `done` holds or `timeout` passes; true when it held.
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s);
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = 3s);
  // Reads output for `duration` (for checks that something does not happen).
  void pump_for(std::chrono::milliseconds duration);

  std::string row_text(int row) const;  // UTF-8, trailing blanks kept
  std::string screen_text() const;      // rows joined by '\n'
  ScreenCell cell(int row, int column) const;
  bool alternate_screen() const { return alternate_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  std::pair<int, int> cursor() const;  // row, column
  // Every byte the program wrote so far.
  const std::string& output() const { return output_; }

  // Changes the terminal's size, as a window resize does (the program gets SIGWINCH).
  void resize(int rows, int columns);
  // Tells the program (through the pty's size and SIGWINCH) that the terminal has `rows` x
  // `columns` cells of `width_px` x `height_px` pixels in all, without resizing the emulator:
  // for sizes no emulator should have to hold.
  void report_size(int rows, int columns, int width_px = 0, int height_px = 0);
  // Whether the terminal is back in line mode with echo, as a shell leaves it.
  bool line_mode() const;
  // Hangs up: closes the terminal's master side, as closing the window does.
  void hang_up();

  // Waits for the program to end; its wait status, or nothing after the time-out.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = 3s);

  struct Emulator;

 private:
  PtySession() = default;
  // Reads what is available, waiting at most `timeout`; false at end of output.
  bool read_output(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int master_ = -1;
  // The session's own XDG_DATA_HOME, removed with it; empty when the test named its own.
  std::string data_home_;
  std::optional<int> exit_status_;
  std::string output_;
  std::optional<std::string> query_answer_;
  bool alternate_screen_ = false;
  bool cursor_visible_ = true;
  std::unique_ptr<Emulator> emulator_;
};

}  // namespace tavorin::testing
