/*
 * Forks a program onto a pseudo-terminal and feeds what it writes into a libvterm emulator, whose
 * screen is then queried as cells and text. Nothing reads in the background: after spawn, the
 * program's output reaches the screen only while read_output runs, which the waits, wait_exit and
 * a send that finds the pty full all call. The emulator calls back into the session to record the
 * alternate screen and the cursor's visibility, and to write its answers and encoded keys to the
 * pty master.
 */
#include "support/pty_session.h"

#include "platform/cp850.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tavorin::testing {
// libvterm keeps pointers to this object and `owner` points back to the session, so both must stay
// at one address; each lives on the heap behind a unique_ptr.
struct PtySession::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  PtySession* owner = nullptr;
  // False silences libvterm's own replies, either because the test asked for that or because
  // query_answer_ is sent instead.
  bool answer_queries = true;
  bool typing = false;  // what the emulator writes now is a key press, not an answer

  ~Emulator() {
    if (vt != nullptr) {
      vterm_free(vt);
    }
  }

  // Runs inside vterm_input_write when the bytes change a terminal property: "\033[?25l" turns
  // cursor_visible_ false. Returning 1 accepts the properties that are not recorded too.
  static int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      self->owner->alternate_screen_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORVISIBLE) {
      self->owner->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  }

  // What the emulator says back to the program (device attribute answers) goes to the pty.
  static void on_output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<Emulator*>(user);
    // Keys and answers leave libvterm through this one callback, so `typing` lets a key press pass
    // while answers are silenced. The master is still -1 while spawn shows the initial output, so
    // queries in that text get no reply.
    if ((self->answer_queries || self->typing) && self->owner->master_ >= 0) {
      [[maybe_unused]] const ssize_t written = ::write(self->owner->master_, bytes, length);
    }
  }

  CellColor color(VTermColor raw, bool foreground) const {
    CellColor out;
    out.is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&raw) : VTERM_COLOR_IS_DEFAULT_BG(&raw);
    if (VTERM_COLOR_IS_INDEXED(&raw)) {
      out.index = raw.indexed.idx;
    }
    // Rewrites `raw` in place as RGB, so the default flag and the index have to be read before it.
    vterm_screen_convert_color_to_rgb(screen, &raw);
    out.rgb = (static_cast<std::uint32_t>(raw.rgb.red) << 16) |
              (static_cast<std::uint32_t>(raw.rgb.green) << 8) | raw.rgb.blue;
    return out;
  }
};

std::unique_ptr<PtySession> PtySession::spawn(const Options& options) {
  if (options.command.empty()) {
    throw std::invalid_argument("no command");
  }
  std::unique_ptr<PtySession> session(new PtySession);
  session->emulator_ = std::make_unique<Emulator>();
  Emulator& emulator = *session->emulator_;
  emulator.owner = session.get();
  // With a query_answer given, libvterm has to keep quiet, or the program would get two replies to
  // one request.
  emulator.answer_queries = options.answer_queries && !options.query_answer;
  session->query_answer_ = options.query_answer;
  emulator.vt = vterm_new(options.rows, options.columns);
  vterm_set_utf8(emulator.vt, 1);
  vterm_output_set_callback(emulator.vt, &Emulator::on_output, &emulator);
  emulator.screen = vterm_obtain_screen(emulator.vt);
  // Static because libvterm keeps the pointer rather than a copy of the table.
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, &Emulator::on_settermprop, nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(emulator.screen, &callbacks, &emulator);
  // Gives the alternate screen a buffer of its own, so that what stood on the normal screen comes
  // back when the program leaves it.
  vterm_screen_enable_altscreen(emulator.screen, 1);
  // The hard reset clears the screen, so it comes before the initial output.
  vterm_screen_reset(emulator.screen, 1);
  if (!options.initial_output.empty()) {
    vterm_input_write(emulator.vt, options.initial_output.data(), options.initial_output.size());
  }

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The program keeps the student's progress under XDG_DATA_HOME: unless a test names where,
  // each session gets a folder of its own, so that no test writes into the real home or reads
  // what another left.
  const bool data_home_given = std::any_of(
      options.environment.begin(), options.environment.end(),
      [](const auto& entry) { return entry.first == "XDG_DATA_HOME" || entry.first == "HOME"; });
  // Naming only HOME counts as well: by the XDG rules an XDG_DATA_HOME set here would win over the
  // HOME the test chose.
  if (!data_home_given) {
    std::string folder = (std::filesystem::temp_directory_path() / "tavorin-pty-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    session->data_home_ = folder;
  }
  int master = -1;
  // The size goes in with the fork, so the program finds it right from its first query.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (pid == 0) {
    ::setenv("TERM", options.term.c_str(), 1);
    ::unsetenv("TMUX");
    ::unsetenv("COLORTERM");
    if (!session->data_home_.empty()) {
      ::setenv("XDG_DATA_HOME", session->data_home_.c_str(), 1);
    }
    // Applied last, so a test can override TERM or bring back TMUX and COLORTERM.
    for (const auto& [name, value] : options.environment) {
      ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : options.command) {
      argv.push_back(const_cast<char*>(word.c_str()));
    }
    // execv searches no PATH, so the command's first word must be a path to the program. When it
    // cannot be run, the child ends with exit code 127, which wait_exit reports.
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  session->pid_ = pid;
  // Made non-blocking next: read_output drains until EAGAIN, and send must notice a full pty
  // instead of hanging in write.
  session->master_ = master;
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return session;
}

PtySession::~PtySession() {
  // Once wait_exit has collected the program, its pid may belong to another process and must not
  // be signalled.
  if (pid_ > 0 && !exit_status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
  if (!data_home_.empty()) {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(data_home_, ignored);
  }
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      // A full pty may mean that the program is itself blocked writing and so not reading its
      // input; taking its output lets both go on. Other errors drop the rest of the bytes.
      if (errno == EINTR || errno == EAGAIN) {
        read_output(std::chrono::milliseconds(1));
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtySession::press(Key key) {
  // Indexed by Key's value, so the entries must keep the order of its enumerators.
  static constexpr VTermKey kKeys[] = {
      VTERM_KEY_UP,        VTERM_KEY_DOWN,
      VTERM_KEY_LEFT,      VTERM_KEY_RIGHT,
      VTERM_KEY_HOME,      VTERM_KEY_END,
      VTERM_KEY_PAGEUP,    VTERM_KEY_PAGEDOWN,
      VTERM_KEY_ENTER,     VTERM_KEY_ESCAPE,
      VTERM_KEY_BACKSPACE, VTERM_KEY_DEL,
      VTERM_KEY_INS,       static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)),
  };
  // libvterm calls on_output before vterm_keyboard_key returns, so the flag covers exactly this
  // key's bytes.
  emulator_->typing = true;
  vterm_keyboard_key(emulator_->vt, kKeys[static_cast<int>(key)], VTERM_MOD_NONE);
  emulator_->typing = false;
}

bool PtySession::read_output(std::chrono::milliseconds timeout) {
  if (master_ < 0) {
    return false;
  }
  pollfd in{master_, POLLIN, 0};
  const int ready = ::poll(&in, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) {
    // A time-out or a signal is not the end of output; the caller may try again.
    return ready == 0 || errno == EINTR;
  }
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
      output_.append(buffer, static_cast<std::size_t>(got));
      vterm_input_write(emulator_->vt, buffer, static_cast<std::size_t>(got));
      // Searches all output so far, not just this buffer, so a request split between two reads is
      // still found.
      if (query_answer_ && output_.find("\033[c") != std::string::npos) {
        // Emptied before sending, because send may come back into read_output, which would find
        // the same request and answer it again.
        const std::string answer = *std::exchange(query_answer_, std::nullopt);
        send(answer);
      }
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
      return true;
    }
    return false;  // EIO: the program closed its side of the terminal
  }
}

bool PtySession::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before the clock, so even a zero time-out checks the condition once.
    if (done()) {
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    // Waits in slices of at most 50 ms, so a condition that depends on something other than output
    // is also noticed.
    if (!read_output(std::min(left, std::chrono::milliseconds(50)))) {
      // The last read may have brought output before it met the end, so the condition gets a final
      // test.
      return done();
    }
  }
}

// Rows are joined by '\n' with their trailing blanks kept, so `text` has to stand within one row
// to be found.
bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout);
}

// The condition never holds, so this lasts the whole duration unless the program's output ends
// first.
void PtySession::pump_for(std::chrono::milliseconds duration) {
  wait_until([] { return false; }, duration);
}

ScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(emulator_->screen, VTermPos{row, column}, &raw);
  ScreenCell out;
  if (raw.chars[0] == 0) {
    out.text = " ";
  } else {
    // A cell holds a base character and any combining marks after it, ended by a zero when there
    // is room left.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      append_utf8(out.text, static_cast<char32_t>(raw.chars[i]));
    }
  }
  out.foreground = emulator_->color(raw.fg, true);
  out.background = emulator_->color(raw.bg, false);
  out.bold = raw.attrs.bold != 0;
  out.blink = raw.attrs.blink != 0;
  out.reverse = raw.attrs.reverse != 0;
  return out;
}

// Characters outside ASCII take several bytes, so a string offset equals the column only up to the
// first of them.
std::string PtySession::row_text(int row) const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(emulator_->vt, &rows, &columns);
  std::string out;
  for (int column = 0; column < columns; ++column) {
    out += cell(row, column).text;
  }
  return out;
}

std::string PtySession::screen_text() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(emulator_->vt, &rows, &columns);
  std::string out;
  for (int row = 0; row < rows; ++row) {
    if (row > 0) {
      out += '\n';
    }
    out += row_text(row);
  }
  return out;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &position);
  return {position.row, position.col};
}

// Changes both the emulator's grid and the pty's size; the second is what makes the kernel send
// SIGWINCH.
void PtySession::resize(int rows, int columns) {
  vterm_set_size(emulator_->vt, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

// The pixels are those of the whole terminal: 800 x 400 for 25 rows of 80 columns makes cells of
// 10 x 16.
void PtySession::report_size(int rows, int columns, int width_px, int height_px) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(width_px);
  size.ws_ypixel = static_cast<unsigned short>(height_px);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

bool PtySession::line_mode() const {
  termios modes{};
  // The two sides of a pseudo-terminal share one set of modes.
  return master_ >= 0 && ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) != 0 &&
         (modes.c_lflag & ECHO) != 0;
}

void PtySession::hang_up() {
  if (master_ >= 0) {
    ::close(master_);
    // Makes later sends and reads, and the destructor, leave the closed descriptor alone.
    master_ = -1;
  }
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
  // A process can be collected only once, so later calls return the status kept from the first.
  if (exit_status_) {
    return exit_status_;
  }
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Takes in what the program wrote just before it ended, so that its last screen can be
      // checked.
      read_output(std::chrono::milliseconds(0));
      // The raw wait status, to be read with WIFEXITED and its kin: exit code 1 is stored as 256.
      exit_status_ = status;
      return exit_status_;
    }
    if (std::chrono::steady_clock::now() >= until) {
      return std::nullopt;
    }
    // Keep reading, so that a program writing its last screen never blocks on a full pty.
    if (!read_output(std::chrono::milliseconds(5))) {
      // After the end of output read_output returns at once; the pause keeps this loop from
      // spinning until the process can be collected.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace tavorin::testing
