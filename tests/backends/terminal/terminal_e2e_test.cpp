// The terminal backend end to end: the driver program runs in a pseudo-terminal, libvterm plays
// the student's terminal, and the tests read its screen.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

using Key = PtySession::Key;

constexpr std::string_view kShellScreen = "student@pc:~$ ls\r\nnotas.txt\r\nstudent@pc:~$ ";

PtySession::Options driver_options(std::string term = "xterm-256color") {
  PtySession::Options options;
  options.command = {TAVORIN_TERMINAL_DRIVER};
  options.term = std::move(term);
  options.initial_output = std::string(kShellScreen);
  return options;
}

std::unique_ptr<PtySession> start_driver(PtySession::Options options = driver_options()) {
  auto session = PtySession::spawn(options);
  // The screen can arrive in pieces; its bottom-right cell is drawn last.
  EXPECT_TRUE(session->wait_until([&] {
    return session->row_text(10).find("Pronto") != std::string::npos &&
           session->cell(24, 79).text == "Z";
  })) << session->screen_text();
  return session;
}

// The driver's echo: "Tecla <code>" on row 10 and the count of keys read on row 11.
bool wait_for_key(PtySession& session, int code, int count) {
  const std::string key = "Tecla " + std::to_string(code) + " ";
  const std::string read = "Lidas " + std::to_string(count) + " ";
  return session.wait_until([&] {
    return session.row_text(10).find(key) != std::string::npos &&
           session.row_text(11).find(read) != std::string::npos;
  });
}

void expect_shell_screen_back(const PtySession& session) {
  EXPECT_FALSE(session.alternate_screen());
  // Exactly the shell's screen: nothing the program wrote (such as its start-up queries) is left.
  const std::string blank(80, ' ');
  const std::string expected[3] = {"student@pc:~$ ls", "notas.txt", "student@pc:~$ "};
  for (int row = 0; row < 25; ++row) {
    const std::string text = row < 3 ? expected[row] : "";
    EXPECT_EQ(session.row_text(row), text + blank.substr(text.size())) << "row " << row;
  }
  // The cursor position is not checked: libvterm keeps one saved cursor for both screens, so
  // any save the program made on the alternate screen moves it (xterm keeps one per screen).
  EXPECT_TRUE(session.cursor_visible());
  EXPECT_TRUE(session.line_mode());
}

// An exit status as the program's own: exited (not killed) with `code`.
::testing::AssertionResult exited_with(std::optional<int> status, int code) {
  if (!status) {
    return ::testing::AssertionFailure() << "still running";
  }
  if (!WIFEXITED(*status)) {
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*status);
  }
  if (WEXITSTATUS(*status) != code) {
    return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(*status);
  }
  return ::testing::AssertionSuccess();
}

TEST(TerminalScreen, CellsShowCodePage850InPcColours) {
  auto session = start_driver();
  EXPECT_TRUE(session->alternate_screen());
  EXPECT_EQ(session->row_text(0).substr(0, 23), "TAVORIN TERMINAL DRIVER");
  EXPECT_EQ(session->row_text(2).find("  Digitação ÇÃ ãé "), 0u) << session->row_text(2);
  EXPECT_EQ(session->row_text(3).find("  ╔══╗ ┐ "), 0u) << session->row_text(3);
  EXPECT_EQ(session->cell(24, 79).text, "Z");  // the bottom-right cell is drawn too

  // Yellow on blue: PC 14 on 1 is curses colour 11 on 4.
  const ScreenCell title = session->cell(0, 0);
  EXPECT_EQ(title.foreground.index, 11);
  EXPECT_EQ(title.background.index, 4);
  EXPECT_FALSE(title.bold);
  const ScreenCell blinking = session->cell(4, 2);
  EXPECT_TRUE(blinking.blink);
  EXPECT_EQ(blinking.foreground.index, 9);  // bright red
  EXPECT_EQ(blinking.background.index, 0);

  const int curses_of_pc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(session->cell(6, 2 + color).foreground.index, curses_of_pc[color]) << color;
  }
  for (int color = 0; color < 8; ++color) {
    EXPECT_EQ(session->cell(7, 2 + color).background.index, curses_of_pc[color]) << color;
  }
  // Light grey on black gets explicit colours, not the terminal's defaults.
  EXPECT_FALSE(session->cell(6, 9).foreground.is_default);
  EXPECT_FALSE(session->cursor_visible());
}

TEST(TerminalScreen, EightColourTerminalShowsBrightColoursInBold) {
  auto session = start_driver(driver_options("linux"));
  const ScreenCell title = session->cell(0, 0);
  EXPECT_EQ(title.foreground.index, 3);
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.background.index, 4);
  EXPECT_EQ(session->row_text(2).find("  Digitação ÇÃ ãé "), 0u) << session->row_text(2);
}

TEST(TerminalScreen, CursorIsShownWhereTheProgramPutsIt) {
  auto session = start_driver();
  session->send("c");
  EXPECT_TRUE(session->wait_until([&] {
    return session->cursor_visible() && session->cursor() == std::pair<int, int>{10, 20};
  }));
  session->send("c");
  EXPECT_TRUE(session->wait_until([&] { return !session->cursor_visible(); }));
}

// The same keys under the terminal types students run in: xterm and its kin, the Linux console,
// and screen or tmux. The emulator sends xterm's sequences whatever TERM says, as a terminal
// that does not match its TERM entry would.
class TerminalKeysUnderTerm : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalKeysUnderTerm, KeysArriveAsConsoleCodes) {
  auto session = start_driver(driver_options(GetParam()));
  struct Case {
    const char* name;
    std::optional<Key> key;
    std::string bytes;
    int code;
  };
  const Case cases[] = {
      {"up", Key::kUp, "", 5},
      {"down", Key::kDown, "", 24},
      {"left", Key::kLeft, "", 19},
      {"right", Key::kRight, "", 4},
      {"home", Key::kHome, "", 1},
      {"end", Key::kEnd, "", 6},
      {"page up", Key::kPageUp, "", 18},
      {"page down", Key::kPageDown, "", 3},
      {"enter", Key::kEnter, "", 13},
      {"escape alone", Key::kEscape, "", 27},
      {"backspace", Key::kBackspace, "", 8},
      {"delete", Key::kDelete, "", 7},
      {"insert", Key::kInsert, "", 22},
      {"F1", Key::kF1, "", 28},
      {"Home as tmux sends it", std::nullopt, "\033[1~", 1},
      {"End as tmux sends it", std::nullopt, "\033[4~", 6},
      {"F1 of the Linux console", std::nullopt, "\033[[A", 28},
      {"Home of rxvt", std::nullopt, "\033[7~", 1},
      {"arrow in normal cursor mode", std::nullopt, "\033[A", 5},
      {"Ctrl-C does not break", std::nullopt, "\003", 3},
      {"letter", std::nullopt, "a", 'a'},
      {"c cedilla typed in UTF-8", std::nullopt, "ç", 0x87},
      {"A tilde typed in UTF-8", std::nullopt, "Ã", 0xC7},
      {"a character the page lacks is skipped", std::nullopt, "€z", 'z'},
  };
  int count = 0;
  for (const Case& c : cases) {
    if (c.key) {
      session->press(*c.key);
    } else {
      session->send(c.bytes);
    }
    ++count;
    EXPECT_TRUE(wait_for_key(*session, c.code, count)) << c.name << "\n"
                                                       << session->row_text(10) << "\n"
                                                       << session->row_text(11);
  }
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalKeysUnderTerm,
                         ::testing::Values("xterm-256color", "linux", "screen"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

TEST(TerminalKeys, KeysTypedWhileBusyWaitForTheNextRead) {
  auto session = start_driver();
  session->send("b");
  ASSERT_TRUE(session->wait_for_text("Ocupado"));
  session->send("123");
  EXPECT_TRUE(wait_for_key(*session, '3', 4)) << session->screen_text();
  EXPECT_NE(session->row_text(12).find("Livre"), std::string::npos);
}

// A terminal sends a key pressed with Alt, and a key ncurses does not know, as Esc and more in
// one write: no key at all, in place of an Esc that would close a dialog. Each case is followed,
// a moment later, by "k", which must be the next key read.
TEST(TerminalKeys, AltKeysAndUnknownSequencesHaveNoCode) {
  auto session = start_driver();
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"Alt+c", "\033c"},
      {"Alt+T", "\033T"},
      {"Alt+digit", "\0331"},
      {"Alt+c cedilla", "\033ç"},
      {"Alt+Esc", "\033\033"},
      {"Alt+Up", "\033\033[A"},
      {"Alt+[", "\033["},
      {"Alt+O", "\033O"},
      {"a sequence ncurses does not know", "\033[99;7~"},
      {"a keypad key ncurses does not know", "\033Oz"},
  };
  int count = 0;
  for (const Case& c : cases) {
    session->send(c.bytes);
    session->pump_for(60ms);
    session->send("k");
    ++count;
    EXPECT_TRUE(wait_for_key(*session, 'k', count)) << c.name << "\n"
                                                    << session->row_text(10) << "\n"
                                                    << session->row_text(11);
  }
  // An Esc with nothing behind it is the Esc key, and the key typed after it is its own.
  session->send("\033");
  EXPECT_TRUE(wait_for_key(*session, 27, ++count)) << session->row_text(10);
  session->send("s");
  EXPECT_TRUE(wait_for_key(*session, 's', ++count)) << session->row_text(10);
}

// Keys typed during a tone are decoded as they come: an Esc and a key typed a moment later
// stay two keys, however long the tone goes on.
TEST(TerminalKeys, KeysTypedDuringAWaitKeepTheirOwnTiming) {
  auto session = start_driver();
  session->send("w");
  ASSERT_TRUE(session->wait_for_text("Esperando"));
  session->send("\033");
  session->pump_for(100ms);
  session->send("s");
  // 'w', Esc, 's': three keys, not 'w' and Alt+s.
  EXPECT_TRUE(wait_for_key(*session, 's', 3)) << session->screen_text();
}

TEST(TerminalKeys, TimedReadEndsByKeyOrByTimeOut) {
  auto session = start_driver();
  session->send("t");
  EXPECT_TRUE(session->wait_for_text("Tempo esgotado", std::chrono::milliseconds(2000)));
  session->send("tk");
  EXPECT_TRUE(session->wait_until([&] {
    return session->row_text(12).find("Tecla 107 'k'") != std::string::npos;
  })) << session->screen_text();
}

TEST(TerminalSize, SmallTerminalAsksToGrowAndRepaintsWhenItDoes) {
  PtySession::Options options = driver_options();
  options.rows = 20;
  options.columns = 60;
  auto session = PtySession::spawn(options);
  ASSERT_TRUE(session->wait_for_text("Aumente o terminal para 80x25")) << session->screen_text();
  session->resize(25, 80);
  EXPECT_TRUE(session->wait_for_text("TAVORIN TERMINAL DRIVER")) << session->screen_text();
  session->resize(24, 80);
  EXPECT_TRUE(session->wait_for_text("Aumente o terminal")) << session->screen_text();
  session->resize(27, 84);
  ASSERT_TRUE(session->wait_for_text("TAVORIN TERMINAL DRIVER")) << session->screen_text();
  EXPECT_EQ(session->row_text(1).substr(2, 7), "TAVORIN");  // centred in the larger terminal
}

TEST(TerminalPicture, HalfBlocksFillTheTerminalAtFourByThree) {
  PtySession::Options options = driver_options();
  options.environment = {{"COLORTERM", "truecolor"}};
  auto session = start_driver(options);
  session->send("p");
  // 80 x 50 half-cell pixels hold a 67 x 50 picture from column 6: quadrants red, green above,
  // blue, white below.
  ASSERT_TRUE(session->wait_until([&] {
    const ScreenCell cell = session->cell(24, 70);
    return cell.text == "▀" && cell.background.rgb == 0xFFFFFF;
  })) << session->screen_text();
  const ScreenCell top_left = session->cell(2, 10);
  EXPECT_EQ(top_left.text, "▀");
  EXPECT_EQ(top_left.foreground.rgb, 0xFF0000u);
  EXPECT_EQ(top_left.background.rgb, 0xFF0000u);
  EXPECT_EQ(session->cell(2, 60).foreground.rgb, 0x00FF00u);
  EXPECT_EQ(session->cell(20, 10).foreground.rgb, 0x0000FFu);
  EXPECT_EQ(session->cell(12, 0).foreground.rgb, 0x000000u);  // black margins
  EXPECT_EQ(session->cell(12, 79).background.rgb, 0x000000u);

  session->send("k");
  ASSERT_TRUE(session->wait_for_text("Depois da figura 107")) << session->screen_text();
  EXPECT_EQ(session->row_text(0).substr(0, 23), "TAVORIN TERMINAL DRIVER");
  EXPECT_EQ(session->cell(12, 79).background.index, 4);  // the text screen is whole again
}

TEST(TerminalPicture, WithoutTrueColourHalfBlocksUseThe256ColourCube) {
  auto session = start_driver();
  session->send("p");
  // The picture arrives in pieces: wait for a cell near its end before looking at both.
  ASSERT_TRUE(session->wait_until([&] { return session->cell(20, 70).text == "▀"; }));
  EXPECT_EQ(session->cell(2, 10).foreground.index, 196);
  EXPECT_EQ(session->cell(20, 70).foreground.index, 231);
}

TEST(TerminalPicture, KittyTerminalGetsThePictureScaledIntoCells) {
  PtySession::Options options = driver_options();
  options.query_answer = "\033_Gi=31;OK\033\\\033[?62;22c";
  auto session = start_driver(options);
  session->send("p");
  // 4:3 in 80 x 25 cells twice as tall as wide: 67 x 25 cells from column 7 (1-based).
  ASSERT_TRUE(session->wait_until([&] {
    return session->output().find("\033[1;7H\033_Ga=T,f=24,s=320,v=240,c=67,r=25,") !=
           std::string::npos;
  })) << session->output().substr(0, 400);
  const std::size_t shown = session->output().rfind("\033_Ga=T");
  session->send("k");
  ASSERT_TRUE(session->wait_for_text("Depois da figura 107"));
  EXPECT_NE(session->output().find("\033_Ga=d", shown), std::string::npos);  // picture removed
}

TEST(TerminalPicture, SixelTerminalGetsASixelPicture) {
  PtySession::Options options = driver_options();
  options.query_answer = "\033[?62;4;22c";
  auto session = start_driver(options);
  session->send("p");
  // One row stays free below a sixel picture, so 64 x 24 cells from column 9; without a pixel
  // size from the terminal a cell counts as 10 x 20 pixels.
  EXPECT_TRUE(session->wait_until([&] {
    const std::size_t at = session->output().find("\033[1;9H\033P");
    return at != std::string::npos &&
           session->output().find("\"1;1;640;480", at) != std::string::npos;
  }));
  EXPECT_EQ(session->output().find("\033_Ga=T"), std::string::npos);
  session->send("k");
  EXPECT_TRUE(session->wait_for_text("Depois da figura 107"));
}

// A half-block picture ends in the bottom-right cell. Terminals without background-colour
// erase (tmux, screen) are cleared afterwards by writing blanks from where curses believes the
// cursor is: a cursor left after the picture would scroll the screen and leave a strip of the
// picture over a blank row 0.
class PictureUnderTerm : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureUnderTerm, TextScreenAfterThePictureIsWhole) {
  auto session = start_driver(driver_options(GetParam()));
  session->send("v");
  ASSERT_TRUE(session->wait_until([&] { return session->cell(24, 70).text == "▀"; }))
      << session->screen_text();
  session->send("k");
  ASSERT_TRUE(session->wait_for_text("Depois da figura 107")) << session->screen_text();
  session->pump_for(50ms);
  EXPECT_EQ(session->row_text(0), std::string(80, ' '));
  EXPECT_EQ(session->row_text(2).find("  Digitação ÇÃ ãé "), 0u) << session->screen_text();
  EXPECT_EQ(session->row_text(24).substr(0, 12), "ultima linha") << session->screen_text();
  EXPECT_EQ(session->screen_text().find("▀"), std::string::npos) << session->screen_text();
}

INSTANTIATE_TEST_SUITE_P(Terms, PictureUnderTerm,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen-256color"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           std::erase(name, '-');
                           return name;
                         });

// A terminal may report any size. The picture is drawn no larger than a few times its own
// size whatever it says, so that neither memory nor time grows with the report.
TEST(TerminalPicture, GiantTerminalGetsAPictureOfBoundedSize) {
  {
    PtySession::Options options = driver_options();
    options.query_answer = "\033[?62;4;22c";
    auto session = start_driver(options);
    session->report_size(25, 80, 16000, 16000);
    session->send("p");
    std::size_t header = std::string::npos;
    ASSERT_TRUE(session->wait_until([&] {
      header = session->output().find("\"1;1;");
      return header != std::string::npos &&
             session->output().find("\033\\", header) != std::string::npos;
    })) << "no sixel picture";
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(session->output().c_str() + header, "\"1;1;%d;%d", &width, &height), 2);
    // The 320 x 240 picture at most four times over, in its shape.
    EXPECT_LE(width, 4 * 320);
    EXPECT_LE(height, 4 * 240);
    EXPECT_NEAR(static_cast<double>(width) / height, 4.0 / 3.0, 0.05) << width << "x" << height;
    session->send("k");
    EXPECT_TRUE(session->wait_for_text("Depois da figura 107"));
  }
  {
    auto session = start_driver();
    session->report_size(5000, 5000);
    session->pump_for(100ms);
    const std::size_t before = session->output().size();
    auto half_blocks = [&] {
      std::size_t count = 0;
      for (std::size_t at = session->output().find("▀", before); at != std::string::npos;
           at = session->output().find("▀", at + 1)) {
        ++count;
      }
      return count;
    };
    session->send("p");
    // 640 x 240 cells of the 5000 x 5000 are used: 153,600 half-blocks.
    ASSERT_TRUE(session->wait_until([&] { return half_blocks() >= 640u * 240u; }, 5s))
        << half_blocks();
    session->send("k");
    session->report_size(25, 80);
    EXPECT_TRUE(session->wait_for_text("Depois da figura 107")) << session->screen_text();
    // The giant picture once, and once more at 80 x 25 if the resize came before the key.
    EXPECT_LE(half_blocks(), 640u * 240u + 80u * 25u);
    // The picture's cells and a few bytes each for their colours.
    EXPECT_LT(session->output().size() - before, 640u * 240u * 40u);
  }
}

TEST(TerminalPicture, InsideTmuxNoQueryIsSentAndHalfBlocksAreUsed) {
  PtySession::Options options = driver_options();
  options.environment = {{"TMUX", "/tmp/tmux-0/default,1,0"}};
  options.query_answer = "\033_Gi=31;OK\033\\\033[?62;4c";
  auto session = start_driver(options);
  EXPECT_EQ(session->output().find("\033[c"), std::string::npos);
  session->send("p");
  EXPECT_TRUE(session->wait_until([&] { return session->cell(2, 10).text == "▀"; }));
}

TEST(TerminalRestore, QuitGivesBackTheScreenFoundAtStart) {
  auto session = start_driver();
  session->send("q");
  EXPECT_TRUE(exited_with(session->wait_exit(), 0));
  expect_shell_screen_back(*session);
}

// Every signal whose default action ends a program: the requests to stop unwind and exit with
// 128 + the signal's number, as a shell reports such a signal; faults keep their signal; the
// ignored ones change nothing. The terminal comes back in every case that ends.
TEST(TerminalRestore, EverySignalThatWouldEndTheProgramGivesTheTerminalBack) {
  enum class Outcome { kQuits, kDies, kIgnored };
  struct Case {
    int signal_number;
    Outcome outcome;
  };
  const Case cases[] = {
      {SIGTERM, Outcome::kQuits},  {SIGHUP, Outcome::kQuits},    {SIGINT, Outcome::kQuits},
      {SIGQUIT, Outcome::kQuits},  {SIGUSR1, Outcome::kQuits},   {SIGUSR2, Outcome::kQuits},
      {SIGALRM, Outcome::kQuits},  {SIGVTALRM, Outcome::kQuits}, {SIGPROF, Outcome::kQuits},
      {SIGIO, Outcome::kQuits},    {SIGXCPU, Outcome::kQuits},   {SIGPWR, Outcome::kQuits},
      {SIGRTMIN, Outcome::kQuits}, {SIGRTMAX, Outcome::kQuits},  {SIGTRAP, Outcome::kDies},
      {SIGSYS, Outcome::kDies},    {SIGPIPE, Outcome::kIgnored}, {SIGXFSZ, Outcome::kIgnored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "signal " << c.signal_number);
    auto session = start_driver();
    ::kill(session->pid(), c.signal_number);
    if (c.outcome == Outcome::kIgnored) {
      session->send("a");
      EXPECT_TRUE(wait_for_key(*session, 'a', 1)) << session->screen_text();
      session->send("q");
      EXPECT_TRUE(exited_with(session->wait_exit(), 0));
      continue;
    }
    const std::optional<int> status = session->wait_exit();
    ASSERT_TRUE(status);
    if (c.outcome == Outcome::kQuits) {
      EXPECT_TRUE(exited_with(status, 128 + c.signal_number));
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal_number) << *status;
    }
    expect_shell_screen_back(*session);
  }
}

// A tone or a delay waits on the backend's clock: a stop request, a closed terminal or a
// resize is answered there at once, not when the wait is over.
TEST(TerminalRestore, StopOrHangUpDuringAWaitEndsItAtOnce) {
  {
    auto session = start_driver();
    session->send("w");
    ASSERT_TRUE(session->wait_for_text("Esperando"));
    ::kill(session->pid(), SIGTERM);
    EXPECT_TRUE(exited_with(session->wait_exit(), 128 + SIGTERM));
    EXPECT_EQ(session->output().find("Esperou"), std::string::npos);  // the wait was cut short
    expect_shell_screen_back(*session);
  }
  {
    auto session = start_driver();
    session->send("w");
    ASSERT_TRUE(session->wait_for_text("Esperando"));
    session->hang_up();
    EXPECT_TRUE(exited_with(session->wait_exit(), 128 + SIGHUP));
    EXPECT_EQ(session->output().find("Esperou"), std::string::npos);
  }
}

TEST(TerminalSize, ResizeDuringAWaitRepaintsAtOnce) {
  auto session = start_driver();
  session->send("w");
  ASSERT_TRUE(session->wait_for_text("Esperando"));
  session->resize(27, 84);
  ASSERT_TRUE(session->wait_until([&] {
    return session->row_text(1).substr(2, 7) == "TAVORIN";  // centred in the larger terminal
  })) << session->screen_text();
  EXPECT_EQ(session->output().find("Esperou"), std::string::npos);  // still waiting
  EXPECT_TRUE(session->wait_for_text("Esperou")) << session->screen_text();
}

// Busy outside any wait, the program notices a stop request at its next wait; asked again
// meanwhile, it ends at once.
TEST(TerminalRestore, StopWhileBusyWaitsForTheNextWaitUnlessRepeated) {
  {
    auto session = start_driver();
    session->send("b");
    ASSERT_TRUE(session->wait_for_text("Ocupado"));
    ::kill(session->pid(), SIGTERM);
    EXPECT_TRUE(exited_with(session->wait_exit(), 128 + SIGTERM));
    EXPECT_NE(session->output().find("Livre"), std::string::npos);  // it finished its work
    expect_shell_screen_back(*session);
  }
  {
    auto session = start_driver();
    session->send("b");
    ASSERT_TRUE(session->wait_for_text("Ocupado"));
    ::kill(session->pid(), SIGTERM);
    session->pump_for(50ms);  // two signals sent at once may arrive as one
    ::kill(session->pid(), SIGTERM);
    const std::optional<int> status = session->wait_exit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_EQ(session->output().find("Livre"), std::string::npos);
    expect_shell_screen_back(*session);
  }
}

TEST(TerminalRestore, CrashRestoresTheTerminalAndKeepsTheSignal) {
  auto session = start_driver();
  session->send("x");
  const std::optional<int> status = session->wait_exit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT);
  expect_shell_screen_back(*session);
}

TEST(TerminalRestore, ClosedTerminalEndsTheProgramAsItsHangUpSignalWould) {
  auto session = start_driver();
  session->hang_up();
  EXPECT_TRUE(exited_with(session->wait_exit(), 128 + SIGHUP));
}

TEST(TerminalStart, TerminalThatCannotPlaceTheCursorIsRefusedWithAMessage) {
  for (const char* term : {"dumb", "no-such-terminal"}) {
    auto session = PtySession::spawn(driver_options(term));
    const std::optional<int> status = session->wait_exit();
    ASSERT_TRUE(status) << term;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << term;
    EXPECT_TRUE(session->wait_for_text("(verifique TERM)")) << term << session->screen_text();
  }
}

TEST(TerminalStart, TerminalThatDoesNotAnswerStillGetsTheScreen) {
  PtySession::Options options = driver_options();
  options.answer_queries = false;
  auto session = PtySession::spawn(options);
  EXPECT_TRUE(session->wait_for_text("Pronto")) << session->screen_text();
  session->send("a");
  EXPECT_TRUE(wait_for_key(*session, 'a', 1));
}

}  // namespace
}  // namespace tavorin::testing
