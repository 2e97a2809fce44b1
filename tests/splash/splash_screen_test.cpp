#include "splash/splash_screen.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/key_codes.h"
#include "platform/pointer_input.h"
#include "splash_support.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// A directory holding the 640x480 test picture as the splash file.
struct SplashDir {
  SplashDir() {
    std::filesystem::copy_file(testing::fixture("vga640x480.pcx"),
                               dir.path() / std::string(kSplashFileName));
  }
  const std::filesystem::path& path() const { return dir.path(); }
  TempDir dir;
};

TEST(AdapterDetection, StatusPortFollowsTheDisplay) {
  for (const bool color : {true, false}) {
    HeadlessConsole h(color);
    ProgramState state(h.console);
    state.status_port = 0;
    state.video.set_default_palette_loading(false);
    detect_video_adapter(state);
    EXPECT_EQ(state.status_port, color ? 0x3DA : 0x3BA) << color;
    EXPECT_TRUE(state.video.default_palette_loading()) << color;
  }
}

TEST(StartupSplash, ShowsThePictureUntilAKeyThenReturnsToText) {
  SplashDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  h.keys.press_at(2s, 'x');
  show_startup_splash(state, dir.path());
  EXPECT_EQ(state.A, 'x');
  EXPECT_EQ(h.clock.now(), 2s);
  EXPECT_EQ(h.display.picture().width, 640);
  EXPECT_EQ(h.display.picture().at(0, 30), 0xFF0000u);
  EXPECT_FALSE(h.display.showing_picture());
  EXPECT_EQ(state.video.mode(), video_mode::kText80x25);
  EXPECT_TRUE(h.keys.empty());
}

// A picture has no text: what it is and how to go on are announced as it shows.
TEST(StartupSplash, IsAnnouncedWhileItShows) {
  SplashDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  std::vector<std::string> heard_while_shown;
  h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    heard_while_shown = h.display.announcements();
    return ScriptedKey{'x', std::nullopt};
  });
  show_startup_splash(state, dir.path());
  EXPECT_EQ(heard_while_shown,
            (std::vector<std::string>{"Imagem de abertura do Tavorin. Uma tecla continua."}));
}

TEST(StartupSplash, ATapOnThePictureIsTheKeyThatEndsIt) {
  for (const CellPosition cell : {CellPosition{0, 0}, CellPosition{12, 40}, CellPosition{24, 79}}) {
    SplashDir dir;
    HeadlessConsole h;
    ProgramState state(h.console);
    h.keys.press_at(1500ms, tap_key(cell.row, cell.column));
    show_startup_splash(state, dir.path());
    EXPECT_EQ(state.A, key::kEnter);
    EXPECT_EQ(h.clock.now(), 1500ms);
    EXPECT_FALSE(h.display.showing_picture());
    // The picture's layer goes with it: a tap after it meets nothing.
    h.keys.press_at(2s, tap_key(cell.row, cell.column));
    EXPECT_EQ(h.console.read_key(1), 0);
  }
}

TEST(StartupSplash, WaitsAtMostFiveSeconds) {
  SplashDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  state.A = 99;
  h.keys.press_at(7s, 'x');
  show_startup_splash(state, dir.path());
  EXPECT_EQ(state.A, 0);
  EXPECT_EQ(h.clock.now(), 5s);
  EXPECT_FALSE(h.display.showing_picture());
  EXPECT_FALSE(h.keys.empty());  // the late key is left for the next read
}

TEST(StartupSplash, WithoutTheFileNothingHappens) {
  TempDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  h.console.write_at(1, 10, "Tavorin");
  show_startup_splash(state, dir.path());
  EXPECT_EQ(h.clock.now(), 0s);
  EXPECT_EQ(h.keys.reads(), 0u);
  EXPECT_EQ(h.display.pictures_shown(), 0);
  EXPECT_EQ(state.video.mode_sets(), 0);
  EXPECT_EQ(h.text(1, 10, 16), "Tavorin");
}

TEST(StartupSplash, AFileThatIsNoPictureStillWaitsAndResets) {
  TempDir dir;
  testing::write_bytes(dir.path() / std::string(kSplashFileName), {'n', 'o'});
  HeadlessConsole h;
  ProgramState state(h.console);
  show_startup_splash(state, dir.path());
  EXPECT_EQ(h.clock.now(), 5s);
  EXPECT_EQ(h.display.pictures_shown(), 0);
  EXPECT_EQ(state.video.mode_sets(), 1);  // TXTMODE
}

// A screen with different characters and attributes everywhere, as a menu would leave it.
void draw_busy_screen(Console& console) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; column += 10) {
      console.set_color(row % 2 ? "w+/r" : "gr+/b,r+/bg*");
      console.write_at(row, column,
                       std::string(1, static_cast<char>('A' + (row + column) % 26)) + "\xB0\xDB" +
                           "abc" + "\xC7" + "xyz");
    }
  }
  console.set_color("w+/bg");
  console.set_position(14, 30);
}

TEST(PcxHandler, F1GivesBackTheExactScreen) {
  SplashDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  draw_busy_screen(h.console);
  h.console.flush();  // on the display, as the menu's wait for a key puts it
  const CellGrid before = h.console.cells();
  const ColorState colors = h.console.color();
  h.console.set_key_handler(key::kF1, [&] { PCX_(state, dir.path()); });

  h.keys.press(key::kF1);
  h.keys.press_at(90s, key::kEnter);
  h.keys.press('q');
  EXPECT_EQ(h.console.read_widget_key(), std::nullopt);
  EXPECT_EQ(state.A, key::kEnter);
  EXPECT_EQ(h.clock.now(), 90s);             // no time-out on F1
  EXPECT_EQ(h.display.pictures_shown(), 2);  // the blank mode set, then the picture
  EXPECT_EQ(h.display.picture().height, 480);

  h.console.flush();  // the menu's next wait
  EXPECT_FALSE(h.display.showing_picture());
  EXPECT_EQ(h.display.cells(), before);
  EXPECT_EQ(h.console.cells(), before);
  EXPECT_EQ(h.console.color(), colors);
  EXPECT_EQ(h.console.row(), 14);
  EXPECT_EQ(h.console.column(), 30);
  // The menu goes on with the next key.
  EXPECT_EQ(h.console.read_widget_key(), 'q');
}

TEST(PcxHandler, WithoutTheFileF1ChangesNothing) {
  TempDir dir;
  HeadlessConsole h;
  ProgramState state(h.console);
  draw_busy_screen(h.console);
  h.console.flush();  // on the display, as the menu's wait for a key puts it
  const CellGrid before = h.console.cells();
  h.keys.press('q');
  PCX_(state, dir.path());
  EXPECT_EQ(h.display.cells(), before);
  EXPECT_EQ(h.display.pictures_shown(), 0);
  EXPECT_EQ(h.keys.reads(), 0u);
  EXPECT_EQ(state.video.mode_sets(), 0);
}

}  // namespace
}  // namespace tavorin
