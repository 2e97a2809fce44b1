// The window on SDL's dummy video driver (the offscreen one loads EGL, whose drivers keep
// memory LeakSanitizer reports): what it shows, read back from its surface, must
// be what the renderer core draws; keys and closing must reach the program through its waits.
#include "backends/sdl_window/sdl_window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "backends/host/silent_tone_sink.h"
#include "console/console.h"
#include "console/light_bar_menu.h"
#include "platform/key_codes.h"
#include "support/headless/virtual_clock.h"
#include "vga_screen/screen_renderer.h"

namespace tavorin {
namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 540;

bool has_video_driver(const char* name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    if (std::strcmp(SDL_GetVideoDriver(i), name) == 0) {
      return true;
    }
  }
  return false;
}

void push_key(Uint32 type, SDL_Keycode key, Uint16 modifiers) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push_keydown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
  push_key(SDL_KEYDOWN, key, modifiers);
}

void push_text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!has_video_driver("dummy")) {
      GTEST_SKIP() << "this SDL has no dummy video driver";
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    SdlWindowOptions options;
    options.allow_virtual_driver = true;
    options.width_px = kWidth;
    options.height_px = kHeight;
    options.time_source = &time_;
    Opened<SdlWindow> opened = SdlWindow::open(options);
    ASSERT_TRUE(opened) << opened.error();
    window_ = opened.take();
  }

  std::optional<int> key_now() { return window_->next_key(window_->clock().now()); }

  VirtualClock time_;
  std::unique_ptr<SdlWindow> window_;
};

CellGrid sample_screen() {
  CellGrid cells;
  cells.fill(Cell{' ', 0x1E});
  const char* text = "Configura\x87\xC6o";  // "Configuração" in code page 850
  for (int i = 0; text[i] != '\0'; ++i) {
    cells[static_cast<std::size_t>(2 * kScreenColumns + 10 + i)] =
        Cell{static_cast<std::uint8_t>(text[i]), 0x1E};
  }
  cells[0] = Cell{0xC9, 0x1F};  // ╔ in the corner
  cells[kScreenRows * kScreenColumns - 1] = Cell{'Z', 0x4F};
  cells[5 * kScreenColumns + 5] = Cell{'B', 0x9E};  // blinking
  return cells;
}

TEST_F(SdlWindowTest, ShowsTheTextScreenAsTheRendererDrawsIt) {
  const CellGrid cells = sample_screen();
  const CursorState cursor{2, 22, CursorShape::kNormal};
  window_->present(cells, cursor);
  const RgbImage shown = window_->read_pixels();
  const RgbImage expected =
      fit_to_window(render_text(cells, cursor, window_->painted_phase()), kWidth, kHeight);
  ASSERT_EQ(shown.width, kWidth);
  ASSERT_EQ(shown.height, kHeight);
  EXPECT_TRUE(shown.pixels == expected.pixels);
  // The corner of the ╔ frame: its first row is blank, in blue.
  EXPECT_EQ(shown.at(0, 0), 0x0000AAu);
  EXPECT_EQ(shown.at(kWidth - 1, kHeight - 1), 0xAA0000u);  // Z's last row, on red
}

TEST_F(SdlWindowTest, BlinkingTextAndCursorChangeWithTheBlinkPhaseWhileTheProgramWaits) {
  const CellGrid cells = sample_screen();
  const CursorState cursor{2, 22, CursorShape::kNormal};
  // Blinking 'B' at (5, 5): window pixels of one of its strokes, and of the cursor.
  const int b_x = (5 * 9 + 2) * kWidth / kTextFrameWidthPx;
  const int b_y = (5 * 16 + 6) * kHeight / kTextFrameHeightPx + 1;
  const int cursor_x = 22 * 9 * kWidth / kTextFrameWidthPx + 3;
  const int cursor_y = (2 * 16 + 14) * kHeight / kTextFrameHeightPx;
  struct Step {
    std::chrono::milliseconds at;
    bool text_on;
    bool cursor_on;
  };
  for (const Step step : {Step{std::chrono::milliseconds(0), true, true},
                          Step{std::chrono::milliseconds(120), true, false},
                          Step{std::chrono::milliseconds(240), false, true},
                          Step{std::chrono::milliseconds(350), false, false},
                          Step{std::chrono::milliseconds(460), true, true}}) {
    SCOPED_TRACE(testing::Message() << step.at.count() << " ms");
    time_.sleep_until(step.at);
    if (step.at.count() == 0) {
      window_->present(cells, cursor);
    }
    window_->clock().sleep_until(window_->clock().now());  // the program waits a moment
    EXPECT_EQ(window_->painted_phase(), (BlinkPhase{step.text_on, step.cursor_on}));
    const RgbImage shown = window_->read_pixels();
    EXPECT_TRUE(shown.pixels ==
                fit_to_window(render_text(cells, cursor, window_->painted_phase()), kWidth, kHeight)
                    .pixels);
    EXPECT_EQ(shown.at(b_x, b_y), step.text_on ? 0xFFFF55u : 0x0000AAu);
    EXPECT_EQ(shown.at(cursor_x, cursor_y), step.cursor_on ? 0xFFFF55u : 0x0000AAu);
  }
}

TEST_F(SdlWindowTest, ShowsEachKindOfPictureUntilTheNextPresent) {
  struct Mode {
    int width;
    int height;
  };
  for (const Mode mode : {Mode{320, 200}, Mode{640, 480}, Mode{640, 350}}) {
    SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height);
    RgbImage picture{
        mode.width, mode.height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(mode.width) * mode.height, 0x55FF55)};
    for (int x = 0; x < mode.width; ++x) {
      picture.pixels[static_cast<std::size_t>(x)] = 0xFF55FF;  // top line
    }
    window_->show_picture(picture);
    const RgbImage shown = window_->read_pixels();
    EXPECT_TRUE(shown.pixels == fit_to_window(picture, kWidth, kHeight).pixels);
    EXPECT_EQ(shown.at(0, 0), 0xFF55FFu);
    EXPECT_EQ(shown.at(kWidth / 2, kHeight / 2), 0x55FF55u);
    EXPECT_EQ(shown.at(kWidth - 1, kHeight - 1), 0x55FF55u);
  }
  const CellGrid cells = sample_screen();
  window_->present(cells, {0, 0, CursorShape::kOff});
  EXPECT_EQ(window_->read_pixels().at(kWidth / 2, kHeight / 2), 0x0000AAu);
}

TEST_F(SdlWindowTest, KeysComeFromKeyEventsAndTextInTheOrderTyped) {
  push_keydown(SDLK_UP);
  push_text("ã");
  push_keydown(SDLK_a);  // its character arrives as the text below
  push_text("a");
  push_keydown(SDLK_RETURN, KMOD_LALT);  // full screen, not a key
  push_text("€");                        // not in code page 850
  push_keydown(SDLK_c, KMOD_LCTRL);
  push_keydown(SDLK_RETURN);
  EXPECT_EQ(key_now(), key::kUp);
  EXPECT_EQ(key_now(), 0xC6);
  EXPECT_EQ(key_now(), 'a');
  EXPECT_EQ(key_now(), 3);
  EXPECT_EQ(key_now(), key::kEnter);
  EXPECT_EQ(key_now(), std::nullopt);
}

// SDL gives a key's press, then its text. With the left Alt held the text is no key, as Alt+key
// is none in the terminal (Alt+T would open "Textos"); AltGr types its own characters ('/' and
// '?' on a Brazilian keyboard), and the left Alt let go types again.
TEST_F(SdlWindowTest, TextTypedWithTheLeftAltIsNoKeyButAltGrTypes) {
  push_keydown(SDLK_LALT, KMOD_LALT);
  push_keydown(SDLK_t, KMOD_LALT);
  push_text("t");
  push_keydown(SDLK_c, KMOD_LALT | KMOD_LSHIFT);
  push_text("C");
  push_key(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
  push_keydown(SDLK_t);
  push_text("t");
  push_keydown(SDLK_q, KMOD_RALT);
  push_text("/");
  push_keydown(SDLK_w, KMOD_MODE);
  push_text("?");
  push_keydown(SDLK_e, KMOD_MODE);
  push_text("é");                        // a composed letter after AltGr
  push_keydown(SDLK_RETURN, KMOD_LALT);  // full screen, not a key
  push_keydown(SDLK_RETURN, KMOD_LALT);  // and back
  push_key(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
  push_keydown(SDLK_RETURN);
  EXPECT_EQ(key_now(), 't');
  EXPECT_EQ(key_now(), '/');
  EXPECT_EQ(key_now(), '?');
  EXPECT_EQ(key_now(), 0x82);  // é in code page 850
  EXPECT_EQ(key_now(), key::kEnter);
  EXPECT_EQ(key_now(), std::nullopt);
}

TEST_F(SdlWindowTest, KeysTypedWhileTheProgramWaitsOnItsClockAreKept) {
  push_text("1");
  push_keydown(SDLK_ESCAPE);
  window_->clock().sleep_until(window_->clock().now());  // a tone or delay ending now
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0)
      << "the wait left the window's events unread";
  push_text("2");
  EXPECT_EQ(key_now(), '1');
  EXPECT_EQ(key_now(), key::kEsc);
  EXPECT_EQ(key_now(), '2');
}

void push_click(int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A cell of the 720x540 window is 9 x 21.6 pixels. A click chooses the menu's prompt under it,
// as the bar moved there and Enter would; other buttons and clicks beside the prompts are no
// keys.
TEST_F(SdlWindowTest, AClickOnAMenuPromptChoosesIt) {
  SilentToneSink tones(window_->clock());
  Console console(*window_, *window_, window_->clock(), tones);
  console.set_color("w+/b,r+/b");
  push_click(20 * 9 + 4, 8 * 22, SDL_BUTTON_RIGHT);  // on "Beta", with the other button
  push_click(40 * 9, 5 * 22);                        // beside the prompts
  push_click(21 * 9 + 4, 8 * 22 + 5);                // on "Beta"
  LightBarMenu menu(console);
  menu.prompt(5, 10, "Alfa");
  menu.prompt(8, 20, "Beta");
  menu.prompt(11, 30, "Gama");
  EXPECT_EQ(menu.run(1), 2);
  EXPECT_EQ(console.last_key(), key::kEnter);
  EXPECT_EQ(key_now(), std::nullopt);
}

TEST_F(SdlWindowTest, ClosingTheWindowEndsTheProgramFromAnyWait) {
  push(SDL_QUIT);
  EXPECT_THROW(window_->next_key(std::nullopt), QuitProgram);
  // Once closed, every later wait ends the program too, however long it was to be.
  EXPECT_THROW(window_->clock().sleep_until(window_->clock().now() + std::chrono::hours(1)),
               QuitProgram);
}

TEST_F(SdlWindowTest, ClosingDuringAToneEndsIt) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  EXPECT_THROW(window_->clock().sleep_until(window_->clock().now() + std::chrono::hours(1)),
               QuitProgram);
  EXPECT_EQ(window_->quit_status(), 0);
}

// A request to stop ends the program from any wait with the status a shell expects, whether
// it came before the wait or while it sleeps in SDL (a signal from another process, here from
// another thread); without it, SDL took SIGINT and SIGTERM for a closed window (status 0), and
// SIGHUP ended the process at once.
TEST(SdlWindowSignals, ARequestToStopEndsAnyWaitWithItsStatus) {
  if (!has_video_driver("dummy")) {
    GTEST_SKIP() << "this SDL has no dummy video driver";
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  struct Case {
    int signal_number;
    bool during_the_wait;
    bool for_a_key;
  };
  for (const Case c :
       {Case{SIGTERM, false, true}, Case{SIGINT, false, false}, Case{SIGHUP, false, true},
        Case{SIGTERM, true, false}, Case{SIGINT, true, true}, Case{SIGQUIT, true, false}}) {
    SCOPED_TRACE(testing::Message()
                 << strsignal(c.signal_number) << (c.during_the_wait ? ", during" : ", before")
                 << (c.for_a_key ? " a key read" : " a tone"));
    SdlWindowOptions options;
    options.allow_virtual_driver = true;
    options.width_px = kWidth;
    options.height_px = kHeight;
    Opened<SdlWindow> opened = SdlWindow::open(options);
    ASSERT_TRUE(opened) << opened.error();
    const std::unique_ptr<SdlWindow> window = opened.take();
    std::thread sender;
    if (c.during_the_wait) {
      sender = std::thread([&] { ::kill(::getpid(), c.signal_number); });
    } else {
      std::raise(c.signal_number);
    }
    const auto long_after = window->clock().now() + std::chrono::hours(1);
    if (c.for_a_key) {
      EXPECT_THROW(window->next_key(long_after), QuitProgram);
    } else {
      EXPECT_THROW(window->clock().sleep_until(long_after), QuitProgram);
    }
    if (sender.joinable()) {
      sender.join();
    }
    EXPECT_EQ(window->quit_status(), 128 + c.signal_number);
    // Every later wait ends the program too, with the same status.
    EXPECT_THROW(window->next_key(std::nullopt), QuitProgram);
    EXPECT_EQ(window->quit_status(), 128 + c.signal_number);
  }
  // Closed, the window gives the signals back as they were.
  struct sigaction action {};
  sigaction(SIGTERM, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_DFL);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SdlWindowOpen, RefusesWithoutADisplay) {
  const ScopedEnv display("DISPLAY", nullptr);
  const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_FALSE(window_available());
  const Opened<SdlWindow> opened = SdlWindow::open();
  EXPECT_FALSE(opened);
  EXPECT_EQ(opened.error(),
            "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

TEST(SdlWindowOpen, AVirtualVideoDriverIsNoWindow) {
  const ScopedEnv display("DISPLAY", ":0");
  EXPECT_TRUE(window_available());
  for (const char* driver : {"offscreen", "dummy"}) {
    if (!has_video_driver(driver)) {
      continue;
    }
    SCOPED_TRACE(driver);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    const Opened<SdlWindow> opened = SdlWindow::open();
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error(), std::string("no display to open a window on (SDL found only its ") +
                                  driver + " video driver)");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a refused window leaves SDL's video closed";
  }
}

}  // namespace
}  // namespace tavorin
