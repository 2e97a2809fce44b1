// The window on a real X server (Xvfb, with no window manager), seen from another X client:
// destroyed from outside, its connection killed, and switched to full screen and back. Each
// test starts its own server; without Xvfb they are skipped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl_window/sdl_window.h"
#include "console/console.h"
#include "vga_screen/screen_renderer.h"

// Last: Xlib's macros (None, Bool, CursorShape) would replace names in the headers above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#undef CursorShape

namespace tavorin {
namespace {

using std::chrono::seconds;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

std::string find_in_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

// An Xvfb of its own, on a display number it picks itself and reports once it takes clients.
class XServer {
 public:
  XServer() {
    const std::string xvfb = find_in_path("Xvfb");
    int ready[2];
    if (xvfb.empty() || ::pipe(ready) != 0) {
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      const std::string fd = std::to_string(ready[1]);
      const std::string screen =
          std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
      ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    char number[16] = {};
    std::size_t got = 0;
    while (got < sizeof number - 1) {
      const ssize_t n = ::read(ready[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') {
        break;
      }
      ++got;
    }
    ::close(ready[0]);
    if (got > 0) {
      name_ = ":" + std::string(number, got);
    }
  }
  ~XServer() {
    for (const pid_t pid : {window_manager_, pid_}) {
      if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& name() const { return name_; }

  // Starts openbox on the server; true once it takes windows. Openbox announces itself on the
  // root before it has started, and a window mapped meanwhile is never framed, so the sign is
  // its start-up command, which it runs once started: a line into a FIFO.
  bool start_window_manager() {
    const std::string openbox = find_in_path("openbox");
    if (openbox.empty() || name_.empty()) {
      return false;
    }
    char folder[] = "/tmp/tavorin-openbox-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      return false;
    }
    const std::string fifo = std::string(folder) + "/started";
    bool started = false;
    if (::mkfifo(fifo.c_str(), 0600) == 0) {
      const int ready = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      window_manager_ = ::fork();
      if (window_manager_ == 0) {
        ::setenv("DISPLAY", name_.c_str(), 1);
        const std::string signal_started = "sh -c 'echo > " + fifo + "'";
        ::execl(openbox.c_str(), "openbox", "--startup", signal_started.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
      }
      // Bounded only for an openbox that fails to start.
      pollfd line{ready, POLLIN, 0};
      started = ready >= 0 && ::poll(&line, 1, 20000) == 1 && (line.revents & POLLIN) != 0;
      ::close(ready);
    }
    ::unlink(fifo.c_str());
    ::rmdir(folder);
    return started;
  }

 private:
  pid_t pid_ = -1;
  pid_t window_manager_ = -1;
  std::string name_;
};

bool has_video_driver(const char* name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (std::strcmp(SDL_GetVideoDriver(i), name) == 0) {
      return true;
    }
  }
  return false;
}

CellGrid sample_screen() {
  CellGrid cells;
  cells.fill(Cell{' ', 0x1E});
  const char* text = "PY9RS Tavorin";
  for (int i = 0; text[i] != '\0'; ++i) {
    cells[static_cast<std::size_t>(kScreenColumns + 2 + i)] =
        Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
  }
  cells[kScreenColumns - 1] = Cell{'>', 0x4F};  // the right edge
  cells[kScreenRows * kScreenColumns - 1] = Cell{'Z', 0x4F};
  return cells;
}

const CursorState kNoCursor{0, 0, CursorShape::kOff};

std::unique_ptr<SdlWindow> open_window() {
  SdlWindowOptions options;
  options.width_px = kMonitorWidthPx;
  options.height_px = kMonitorHeightPx;
  Opened<SdlWindow> opened = SdlWindow::open(options);
  EXPECT_TRUE(opened) << opened.error();
  return opened.take();
}

// Another client of the same server, as a tool such as xdotool is.
class OtherClient {
 public:
  explicit OtherClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~OtherClient() {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  ::Display* display() const { return display_; }

  // The program's window: a child of the root, or of its frame under a window manager.
  Window tavorin_window() const { return find_tavorin(DefaultRootWindow(display_)); }

  // What the server shows of the window, with its place on the screen.
  RgbImage shown(Window window, int& x, int& y) const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    x = attributes.x;
    y = attributes.y;
    RgbImage image{attributes.width, attributes.height, {}};
    XImage* pixels = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels == nullptr) {
      return image;
    }
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int row = 0; row < image.height; ++row) {
      for (int column = 0; column < image.width; ++column) {
        image.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(pixels, column, row)) &
                               0xFFFFFF);
      }
    }
    XDestroyImage(pixels);
    return image;
  }

 private:
  Window find_tavorin(Window under) const {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    XQueryTree(display_, under, &root, &parent, &children, &count);
    for (unsigned int i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
        if (std::strcmp(name, "Tavorin") == 0) {
          found = children[i];
        }
        XFree(name);
      }
      if (found == 0) {
        found = find_tavorin(children[i]);
      }
    }
    if (children != nullptr) {
      XFree(children);
    }
    return found;
  }

  ::Display* display_;
};

class X11WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_video_driver("x11")) {
      GTEST_SKIP() << "this SDL has no X11 video driver";
    }
    if (server_.name().empty()) {
      GTEST_SKIP() << "no Xvfb to run an X server with";
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      if (const char* value = std::getenv(name)) {
        saved_.emplace_back(name, value);
      }
    }
    setenv("DISPLAY", server_.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  // The other tests of the binary find the display and driver they had.
  void TearDown() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const auto& [name, value] : saved_) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
  }

  XServer server_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The child's window, open and drawn, with its first events taken in.
std::unique_ptr<SdlWindow> window_on_screen() {
  ::alarm(10);  // a hang (SDL waiting on the window) ends the child as a failure
  std::unique_ptr<SdlWindow> window = open_window();
  if (!window) {
    std::_Exit(2);
  }
  window->present(sample_screen(), kNoCursor);
  window->next_key(window->clock().now());
  return window;
}

// Another client destroys the window, then the program paints or waits for a key: the wait
// must end the program, as closing the window does, and nothing may exit on the way.
void destroy_from_outside(const std::string& display, bool paint_first) {
  std::unique_ptr<SdlWindow> window = window_on_screen();
  {
    OtherClient other(display);
    XDestroyWindow(other.display(), other.tavorin_window());
    XSync(other.display(), False);
  }
  if (paint_first) {
    CellGrid changed = sample_screen();
    changed[0] = Cell{'#', 0x1F};
    window->present(changed, kNoCursor);
  }
  try {
    window->next_key(window->clock().now() + seconds(5));
    std::_Exit(3);  // still waiting, with no window
  } catch (const QuitProgram&) {
  }
  window.reset();
  std::exit(0);
}

// Another client has the server close the program's connection (as `xdotool windowkill`).
void kill_connection(const std::string& display) {
  std::unique_ptr<SdlWindow> window = window_on_screen();
  {
    OtherClient other(display);
    XKillClient(other.display(), other.tavorin_window());
    XSync(other.display(), False);
  }
  try {
    window->next_key(window->clock().now() + seconds(5));
  } catch (const QuitProgram&) {
  }
  std::_Exit(3);  // the program went on without its display
}

// Xlib's default answer to a request on a destroyed window, and to a lost connection, is to
// exit with status 1: each case runs in a child process, which must end with 0.
TEST_F(X11WindowTest, DestroyedFromOutsideTheWindowEndsTheProgramCleanly) {
  for (const bool paint_first : {false, true}) {
    SCOPED_TRACE(paint_first ? "painting after the destruction" : "waiting for a key");
    EXPECT_EXIT(destroy_from_outside(server_.name(), paint_first), testing::ExitedWithCode(0), "");
  }
}

// Under a window manager the window is mapped through it, and SDL's teardown waits for an
// unmap that a destroyed window never sends.
TEST_F(X11WindowTest, DestroyedFromOutsideUnderAWindowManagerTheWindowEndsTheProgramCleanly) {
  if (!server_.start_window_manager()) {
    GTEST_SKIP() << "no openbox to try it under a window manager";
  }
  for (const bool paint_first : {false, true}) {
    SCOPED_TRACE(paint_first ? "painting after the destruction" : "waiting for a key");
    EXPECT_EXIT(destroy_from_outside(server_.name(), paint_first), testing::ExitedWithCode(0), "");
  }
}

TEST_F(X11WindowTest, ALostConnectionToTheServerEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(kill_connection(server_.name()), testing::ExitedWithCode(0),
              "connection to the X display was lost");
}

// With no window manager to take the window full screen, Alt+Enter makes it cover the screen
// by itself, and the picture is drawn at the size shown; Alt+Enter again puts it back.
TEST_F(X11WindowTest, FullScreenWithoutAWindowManagerShowsTheWholeScreenAndComesBack) {
  std::unique_ptr<SdlWindow> window = open_window();
  ASSERT_TRUE(window);
  OtherClient other(server_.name());
  const Window xid = other.tavorin_window();
  ASSERT_NE(xid, 0u);
  const CellGrid cells = sample_screen();
  window->present(cells, kNoCursor);
  window->next_key(window->clock().now());
  int x0 = 0;
  int y0 = 0;
  other.shown(xid, x0, y0);

  struct Step {
    const char* name;
    int width, height;
  };
  for (const Step step : {Step{"full screen", kScreenWidth, kScreenHeight},
                          Step{"back", kMonitorWidthPx, kMonitorHeightPx}}) {
    SCOPED_TRACE(step.name);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    window->next_key(window->clock().now());
    window->present(cells, kNoCursor);
    window->next_key(window->clock().now());

    int x = 0;
    int y = 0;
    const RgbImage shown = other.shown(xid, x, y);
    // Whatever its size, the window shows the whole screen drawn at that size.
    const RgbImage expected = fit_to_window(render_text(cells, kNoCursor, window->painted_phase()),
                                            shown.width, shown.height);
    EXPECT_TRUE(shown.pixels == expected.pixels);
    EXPECT_EQ(shown.width, step.width);
    EXPECT_EQ(shown.height, step.height);
    if (step.width == kScreenWidth) {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    } else {
      EXPECT_EQ(x, x0);
      EXPECT_EQ(y, y0);
    }
  }
}

}  // namespace
}  // namespace tavorin
