// The real program in a pseudo-terminal read through libvterm: what a student sees from start
// to exit.

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

using Key = PtySession::Key;

constexpr std::string_view kShellScreen = "aluno@pc:~$ tavorin";

// ANSI palette indices the PC colours come out as.
constexpr int kBlue = 4;
constexpr int kBrightBlue = 12;
constexpr int kBrightYellow = 11;
constexpr int kBrightWhite = 15;
constexpr int kBrightRed = 9;

class TavorinProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    state_dir_ = std::filesystem::temp_directory_path() /
                 ("tavorin-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(state_dir_);
  }
  void start(bool answer_queries = true, std::string term = "xterm-256color",
             std::vector<std::string> arguments = {}) {
    PtySession::Options options;
    options.command = {TAVORIN_PROGRAM};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.term = std::move(term);
    options.initial_output = std::string(kShellScreen);
    options.answer_queries = answer_queries;
    // A silent sound device of SDL's own, and a log that stays in the test's folder.
    options.environment = {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_STATE_HOME", state_dir_.string()}};
    session_ = PtySession::spawn(options);
  }
  void TearDown() override { std::filesystem::remove_all(state_dir_); }

  PtySession& session() { return *session_; }

  // From the start screen to the main menu, taking the tone and speed offered.
  void reach_main_menu() {
    ASSERT_TRUE(session().wait_for_text("Configuraçäo!")) << session().screen_text();
    session().press(PtySession::Key::kEnter);
    ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada")) << session().screen_text();
    session().send("12");
    ASSERT_TRUE(session().wait_for_text("Letras:  A E I O U T M")) << session().screen_text();
  }

  // The program ended as a shell expects after `signal_number`, the terminal given back.
  void expect_ended_by(int signal_number) {
    const std::optional<int> status = session().wait_exit();
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal_number);
    EXPECT_FALSE(session().alternate_screen());
    EXPECT_TRUE(session().line_mode());
    EXPECT_EQ(session().row_text(0).substr(0, kShellScreen.size()), kShellScreen);
  }

  std::filesystem::path state_dir_;
  std::unique_ptr<PtySession> session_;
};

TEST_F(TavorinProgram, StartsShowsTheMainScreenInItsColoursAndGivesTheTerminalBack) {
  start();
  ASSERT_TRUE(session().wait_for_text("Configuraçäo!")) << session().screen_text();
  EXPECT_TRUE(session().alternate_screen());
  EXPECT_EQ(session().row_text(1).substr(10, 7), "Tavorin");
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada")) << session().screen_text();
  session().send("12");
  ASSERT_TRUE(session().wait_for_text("Letras:  A E I O U T M")) << session().screen_text();

  const std::string title_row = session().row_text(8);
  EXPECT_NE(title_row.find("TAVORIN - MENU"), std::string::npos) << title_row;
  const ScreenCell title = session().cell(8, 11);
  EXPECT_EQ(title.text, "T");
  EXPECT_EQ(title.foreground.index, kBrightYellow);
  EXPECT_EQ(title.background.index, kBlue);
  const ScreenCell corner = session().cell(0, 0);
  EXPECT_EQ(corner.text, "┌");
  EXPECT_EQ(corner.foreground.index, kBrightBlue);
  EXPECT_EQ(session().cell(11, 5).foreground.index, kBrightRed);     // "1ª " lit
  EXPECT_EQ(session().cell(11, 14).foreground.index, kBrightWhite);  // "2ª "
  EXPECT_EQ(session().cell(11, 6).text, "ª");

  session().press(Key::kEscape);
  ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TAVORIN?"));
  session().send("s");
  const std::optional<int> status = session().wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_FALSE(session().alternate_screen());
  EXPECT_EQ(session().row_text(0).substr(0, kShellScreen.size()), kShellScreen);
}

TEST_F(TavorinProgram, ALessonTrainsAndEscReturnsToTheMenu) {
  start();
  ASSERT_TRUE(session().wait_for_text("Configuraçäo!"));
  session().send("1500");  // the fourth digit leaves the field
  ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada"));
  session().send("08");
  ASSERT_TRUE(session().wait_for_text("Letras:  A E I O U T M"));
  session().send("2");
  ASSERT_TRUE(session().wait_for_text("2º Aula")) << session().screen_text();
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("Quantas vezes deseja que se repita?"));
  session().send("1\r");
  ASSERT_TRUE(session().wait_for_text("Letra")) << session().screen_text();
  ASSERT_TRUE(session().wait_for_text("Pressione a tecla ESC para terminar o TREINAMENTO!!!"));
  session().press(Key::kEscape);
  ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TREINAMENTO?", 5s))
      << session().screen_text();
  session().send("s");
  // Stopped during a middle character: back to the main menu.
  ASSERT_TRUE(session().wait_for_text("Letras:  A E I O U T M")) << session().screen_text();
  session().press(Key::kEscape);
  ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TAVORIN?"));
  session().send("s");
  ASSERT_TRUE(session().wait_exit().has_value());
}

// A terminal that answers the start-up query only after the program stopped waiting for it:
// the answer must not be taken as keys (its Esc would close the tone dialog).
TEST_F(TavorinProgram, ALateAnswerToTheStartUpQueryIsNotTyped) {
  start(/*answer_queries=*/false);
  ASSERT_TRUE(session().wait_for_text("Configuraçäo!", 5s)) << session().screen_text();
  session().send("\033[?62;4;22c");
  session().pump_for(300ms);
  EXPECT_NE(session().row_text(12).find("Qual a tonalidade desejada: 1000"), std::string::npos)
      << session().screen_text();
  session().send("\033_Gi=31;OK\033\\");
  session().pump_for(300ms);
  EXPECT_NE(session().screen_text().find("Configuraçäo!"), std::string::npos);
  session().send("7");
  ASSERT_TRUE(session().wait_for_text("Qual a tonalidade desejada: 7   "))
      << session().screen_text();
  session().press(Key::kEscape);  // a real Esc still leaves the field
  ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada")) << session().screen_text();
}

// Over a slow link a terminal's answer can come in two reads. Its rest must not be typed ("2"
// would open lesson 2, "4" lesson 4), and a start whose rest never comes must not hold the
// keys typed after it.
TEST_F(TavorinProgram, AnAnswerSplitBetweenTwoReadsIsNotTyped) {
  start();
  reach_main_menu();
  const std::pair<const char*, const char*> answers[] = {
      {"\033[?6", "2;4c"},
      {"\033[", "?62;4c"},
      {"\033_Gi=31;O", "K\033\\"},
  };
  for (const auto& [first, rest] : answers) {
    session().send(first);
    session().pump_for(150ms);
    session().send(rest);
    session().pump_for(300ms);
    const std::string screen = session().screen_text();
    EXPECT_NE(screen.find("Letras:  A E I O U T M"), std::string::npos) << first << "\n" << screen;
    EXPECT_EQ(screen.find("2º Aula"), std::string::npos) << first << "\n" << screen;
  }
  session().send("\033[?6");
  session().pump_for(700ms);
  session().send("2");
  EXPECT_TRUE(session().wait_for_text("2º Aula")) << session().screen_text();
}

// Alt+letter comes as Esc and the letter in one write: it is no key, where an Esc would have
// opened the exit confirmation and the letter chosen a menu item.
TEST_F(TavorinProgram, AltLettersAreNoKeys) {
  start();
  reach_main_menu();
  session().send("\033c");
  session().send("\033t");
  session().pump_for(300ms);
  const std::string screen = session().screen_text();
  EXPECT_EQ(screen.find("Deseja realmente terminar o TAVORIN?"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Letras:  A E I O U T M"), std::string::npos) << screen;
  session().press(Key::kEscape);  // the Esc key itself still asks
  EXPECT_TRUE(session().wait_for_text("Deseja realmente terminar o TAVORIN?"));
}

// A paste of 2.4 KB into the main menu: its first keys open the text practice's field, and the
// rest would fill the field, send it and go on for many minutes. The keyboard holds 15 keys, as
// the PC's did; the rest of the paste is dropped, and an Esc typed after it is answered at once.
TEST_F(TavorinProgram, AnEscAfterALongPasteIsAnsweredWithinASecond) {
  start();
  reach_main_menu();
  session().send("t\r" + std::string(2398, 'e'));
  ASSERT_TRUE(session().wait_for_text("Digite o texto p/ ser transmitido"))
      << session().screen_text();
  // At most a few of the 15 keys kept still wait once the field shows ten: there is room for
  // the Esc.
  ASSERT_TRUE(session().wait_for_text(std::string(10, 'e'))) << session().screen_text();
  session().press(Key::kEscape);
  EXPECT_TRUE(session().wait_until(
      [&] {
        const std::string screen = session().screen_text();
        return screen.find("Digite o texto p/ ser transmitido") == std::string::npos &&
               screen.find("Letras:  A E I O U T M") != std::string::npos;
      },
      1s))
      << session().screen_text();
  session().press(Key::kEscape);
  ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TAVORIN?"));
  session().send("s");
  EXPECT_TRUE(session().wait_exit().has_value());
}

// A stop request ends the program in the middle of sending, whether Morse is sent for a lesson
// or for a typed text (72 characters take a minute and a half): the test's few seconds of
// patience are the bound.
TEST_F(TavorinProgram, SignalsEndTheProgramWhileItSends) {
  struct Case {
    const char* name;
    int signal_number;
    bool text_practice;
  };
  const Case cases[] = {
      {"training, SIGTERM", SIGTERM, false},
      {"text practice, SIGTERM", SIGTERM, true},
      {"text practice, SIGHUP", SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    reach_main_menu();
    if (c.text_practice) {
      session().send("t");
      ASSERT_TRUE(session().wait_for_text("Digitação tipo 1")) << session().screen_text();
      session().press(Key::kEnter);
      ASSERT_TRUE(session().wait_for_text("Digite o texto p/ ser transmitido"))
          << session().screen_text();
      // Typed as a student types, a few keys at a time: no more than the keyboard holds.
      for (int typed = 10; typed < 70; typed += 10) {
        session().send(std::string(10, 'a'));
        ASSERT_TRUE(session().wait_for_text(std::string(typed, 'a'))) << session().screen_text();
      }
      session().send(std::string(10, 'a') + "\r");
      ASSERT_TRUE(session().wait_for_text("Pressione a tecla ESC para terminar o TREINAMENTO!!!"))
          << session().screen_text();
    } else {
      session().press(Key::kEnter);
      ASSERT_TRUE(session().wait_for_text("1º Aula")) << session().screen_text();
      session().press(Key::kEnter);
      ASSERT_TRUE(session().wait_for_text("Quantas vezes deseja que se repita?"));
      session().send("9\r");
      ASSERT_TRUE(session().wait_for_text("Pressione a tecla ESC para terminar o TREINAMENTO!!!"))
          << session().screen_text();
    }
    session().pump_for(200ms);
    ::kill(session().pid(), c.signal_number);
    expect_ended_by(c.signal_number);
  }
}

// Without colour every prompt of a menu would look the same: the lit one is in reverse video,
// as a monochrome PC display shows it, and the others are not.
TEST_F(TavorinProgram, WithoutColourTheLitPromptIsInReverseVideo) {
  for (const char* term : {"xterm-mono", "vt100"}) {
    SCOPED_TRACE(term);
    start(true, term);
    reach_main_menu();
    EXPECT_TRUE(session().cell(11, 5).reverse);    // "1ª " lit
    EXPECT_FALSE(session().cell(11, 14).reverse);  // "2ª "
    session().press(Key::kRight);
    EXPECT_TRUE(session().wait_until([&] { return session().cell(11, 14).reverse; }));
    EXPECT_FALSE(session().cell(11, 5).reverse);
  }
}

TEST_F(TavorinProgram, AnUnknownOptionIsEchoedWithItsControlCharactersShown) {
  start(true, "xterm-256color", {"-\033[31mx\033[2J\a"});
  const std::optional<int> status = session().wait_exit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
  EXPECT_NE(session().screen_text().find("tavorin: opção desconhecida: -\\x1b[31mx\\x1b[2J\\x07"),
            std::string::npos)
      << session().screen_text();
  EXPECT_EQ(session().row_text(0).substr(0, kShellScreen.size()), kShellScreen);  // not cleared
  EXPECT_TRUE(session().cell(1, 0).foreground.is_default);                        // not red
}

}  // namespace
}  // namespace tavorin::testing
