#include "backends/sdl_window/sdl_window.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>

#include "backends/host/stop_signals.h"
#include "backends/sdl_window/sdl_keys.h"
#include "backends/sdl_window/window_icon.h"
#include "platform/pointer_input.h"
#include "platform/typed_text.h"

namespace tavorin {
namespace {

using std::chrono::milliseconds;

// Below this the rest of a wait is slept on the real clock: SDL's event wait counts whole
// milliseconds, and the tone service wants its tick boundaries closer than that.
constexpr Clock::Duration kFineWait = milliseconds(2);

// What the student reads when no window opens; the log has SDL's own words.
constexpr const char* kNoDesktop = "Não há uma área de trabalho gráfica onde abrir a janela.";
constexpr const char* kNoWindow = "Não foi possível abrir a janela do Tavorin.";

bool is_virtual_driver(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The largest whole multiple of the monitor's 720x540 that fits the desktop with room for the
// window's frame.
int default_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    return 1;
  }
  const int scale =
      std::min(usable.w * 9 / 10 / kMonitorWidthPx, usable.h * 9 / 10 / kMonitorHeightPx);
  return std::max(scale, 1);
}

// The signal handler's way to the watch thread: it may write to a pipe and do nothing else.
int g_signal_pipe[2] = {-1, -1};

void on_stop_request() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
}

}  // namespace

// Nothing of SDL may be called in a signal handler, and SDL's waits watch no descriptor of
// ours: a thread reads what the handler writes and pushes an event, which ends SDL's wait, and
// the wait then finds the request pending.
class SdlWindow::SignalWatch {
 public:
  SignalWatch() {
    if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe2 failed");
    }
    // A full pipe already holds a wake-up; the handler must never block on it.
    ::fcntl(g_signal_pipe[1], F_SETFL, O_NONBLOCK);
    signals_.emplace(on_stop_request);
    thread_ = std::thread([read_end = g_signal_pipe[0]] { watch(read_end); });
  }
  ~SignalWatch() {
    signals_.reset();
    ::close(g_signal_pipe[1]);  // the thread reads the end of the pipe and stops
    thread_.join();
    ::close(g_signal_pipe[0]);
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  static void watch(int read_end) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);  // the handlers run on the program's thread
    for (;;) {
      char byte = 0;
      const ssize_t got = ::read(read_end, &byte, 1);
      if (got == 0 || (got < 0 && errno != EINTR)) {
        return;
      }
      if (got == 1) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;  // only wakes the wait, which handles no such event
        SDL_PushEvent(&event);
      }
    }
  }

  std::optional<StopSignals> signals_;
  std::thread thread_;
};

bool window_available() {
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

Opened<SdlWindow> SdlWindow::open(const SdlWindowOptions& options) {
  if (!options.allow_virtual_driver && !window_available()) {
    return Opened<SdlWindow>::failed(
        kNoDesktop, "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  }
  // Asked for a display that is not there, SDL goes on to its other drivers, and the Wayland
  // library prints complaints of its own on the way. Only the kind of desktop that is named is
  // tried, unless a video driver was chosen by hand.
  if (!options.allow_virtual_driver && SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
    if (!set("WAYLAND_DISPLAY")) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else if (!set("DISPLAY")) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    }
  }
  // Unless told otherwise, SDL gives a window surface an OpenGL texture behind it on X11,
  // loading a GL driver the window does not need; the driver's own framebuffer is the copy
  // this window wants. An SDL_FRAMEBUFFER_ACCELERATION set outside still decides.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // SDL would turn SIGINT and SIGTERM into SDL_QUIT, which reads as a closed window; the window
  // takes the requests to stop itself (SignalWatch), whatever SDL is initialised later.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  install_x11_error_handlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return Opened<SdlWindow>::failed(kNoWindow,
                                     std::string("cannot open a window: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!options.allow_virtual_driver && is_virtual_driver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Opened<SdlWindow>::failed(
        kNoDesktop, std::string("no display to open a window on (SDL found only its ") + driver +
                        " video driver)");
  }
  int width = options.width_px;
  int height = options.height_px;
  if (width <= 0 || height <= 0) {
    const int scale = default_scale();
    width = scale * kMonitorWidthPx;
    height = scale * kMonitorHeightPx;
  }
  SDL_Window* window =
      SDL_CreateWindow("Tavorin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::string error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Opened<SdlWindow>::failed(kNoWindow, std::move(error));
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  // SDL only reads the pixels, while copying them into the window's icon.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint32_t*>(kWindowIconRgba.data()), kWindowIconSizePx, kWindowIconSizePx,
          32, kWindowIconSizePx * 4, SDL_PIXELFORMAT_RGBA8888)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  // The picture is scaled here, in the renderer core, so the window only needs its pixels
  // copied in: its own surface does that on every driver, with no GPU context to set up.
  if (SDL_GetWindowSurface(window) == nullptr) {
    std::string error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Opened<SdlWindow>::failed(kNoWindow, std::move(error));
  }
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window, options.time_source));
  opened->repaint();
  return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, Clock* time_source)
    : window_(window),
      x11_(window),
      time_(time_source != nullptr ? *time_source : real_clock_),
      signal_watch_(std::make_unique<SignalWatch>()) {
  SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
  signal_watch_.reset();  // pushes no more events
  // SDL hides a window before destroying it and waits for the X server to say it is unmapped;
  // for a window already destroyed by another client that answer may never come. The program
  // is ending, so SDL is left as it is and the connection closes with the process.
  if (x11_.gone()) {
    return;
  }
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::present(const CellGrid& cells, const CursorState& cursor) {
  cells_ = cells;
  cursor_ = cursor;
  picture_.reset();
  dirty_ = true;
}

void SdlWindow::show_picture(const RgbImage& picture) {
  picture_ = picture;
  dirty_ = true;
}

void SdlWindow::take_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    handle(event);
  }
  if (!closed_ && StopSignals::pending() != 0) {
    stop_signal_ = StopSignals::pending();
    closed_ = true;
  }
  if (x11_.gone()) {
    closed_ = true;
  }
  if (closed_) {
    throw QuitProgram{};
  }
}

std::optional<Clock::Duration> SdlWindow::paint(Clock::Duration now,
                                                std::optional<Clock::Duration> deadline) {
  return paint_when_due(cells_, cursor_, picture_.has_value(), dirty_, painted_phase_, now,
                        deadline, [this] { repaint(); });
}

void SdlWindow::sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake,
                            bool /*for_key*/) {
  if (wake && *wake - now < kFineWait) {
    time_.sleep_until(*wake);
    return;
  }
  int timeout_ms = -1;
  if (wake) {
    const auto whole_ms = std::chrono::floor<milliseconds>(*wake - now - kFineWait / 2);
    timeout_ms = static_cast<int>(std::min<std::int64_t>(whole_ms.count(), INT_MAX));
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
    handle(event);
  }
}

void SdlWindow::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_SYSWMEVENT:
      x11_.handle(*event.syswm.msg);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          dirty_ = true;  // painted once the events at hand are handled
          break;
        default:
          break;
      }
      break;
    case SDL_KEYUP:
      key_modifiers_ = event.key.keysym.mod;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const Uint16 modifiers = event.key.keysym.mod;
      key_modifiers_ = modifiers;
      if (is_fullscreen_toggle(key, modifiers)) {
        if (event.key.repeat == 0) {
          toggle_full_screen();
        }
      } else if (const std::optional<int> code = key_for_keydown(key, modifiers)) {
        keys().push(*code);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // A click is a tap on the cell under it, for the console to turn into keys.
      if (event.button.button == SDL_BUTTON_LEFT) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        const Rect area = monitor_rect(width, height);
        if (const std::optional<CellPosition> cell = cell_at_point(
                event.button.x - area.x, event.button.y - area.y, area.width, area.height)) {
          keys().push(tap_key(cell->row, cell->column));
        }
      }
      break;
    case SDL_TEXTINPUT:
      // A key's text follows its key press in the queue, so the modifiers of the last key event
      // are the ones it was typed with; SDL_GetModState() may already be past them, at the end of
      // the events read in one go. Alt+letter is no key, as in the terminal; AltGr is the right
      // Alt (KMOD_RALT, KMOD_MODE), which types characters of its own on many keyboards.
      if ((key_modifiers_ & KMOD_LALT) != 0) {
        break;
      }
      for (const int code : keys_for_typed_text(event.text.text)) {
        keys().push(code);
      }
      break;
    default:
      break;
  }
}

void SdlWindow::toggle_full_screen() {
  if (windowed_) {
    // Size, then place: in the other order, with no window manager, SDL's move does not take.
    SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
    SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
    windowed_.reset();
  } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
  } else if (x11_.is_x11() && !x11_.window_manager_does_full_screen()) {
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &display) != 0) {
      return;
    }
    SDL_Rect before{};
    SDL_GetWindowPosition(window_, &before.x, &before.y);
    SDL_GetWindowSize(window_, &before.w, &before.h);
    windowed_ = before;
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_SetWindowPosition(window_, display.x, display.y);
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  dirty_ = true;
}

RgbImage SdlWindow::frame() const {
  if (picture_) {
    return *picture_;
  }
  return render_text(cells_, cursor_, painted_phase_);
}

bool SdlWindow::draw() {
  // The surface goes with the window's size: asked again each time, it is remade after a resize.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) {
    return false;
  }
  RgbImage shown = fit_to_window(frame(), surface->w, surface->h);
  SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, shown.pixels.data(),
                    surface->w * static_cast<int>(sizeof(std::uint32_t)), surface->format->format,
                    surface->pixels, surface->pitch);
  return true;
}

void SdlWindow::repaint() {
  dirty_ = false;
  painted_phase_ = blink_phase_at(now());
  // A window destroyed from outside takes no more requests; the next wait ends the program.
  if (!x11_.gone() && draw()) {
    SDL_UpdateWindowSurface(window_);
  }
}

RgbImage SdlWindow::read_pixels() {
  RgbImage image;
  if (!draw()) {
    return image;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  image.width = surface->w;
  image.height = surface->h;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                    surface->pitch, SDL_PIXELFORMAT_RGB888, image.pixels.data(),
                    surface->w * static_cast<int>(sizeof(std::uint32_t)));
  for (std::uint32_t& pixel : image.pixels) {
    pixel &= 0xFFFFFF;
  }
  return image;
}

}  // namespace tavorin
