// The real program in a pseudo-terminal as a terminal screen reader meets it: the hidden cursor
// on what the student is choosing, and with --leitor-de-tela block letters as plain text and
// what the screen means on the message row.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

using Key = PtySession::Key;
using Place = std::pair<int, int>;  // row, column

class ScreenReaderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    state_dir_ = std::filesystem::temp_directory_path() /
                 ("tavorin-reader-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(state_dir_);
  }
  void TearDown() override { std::filesystem::remove_all(state_dir_); }

  void start(std::vector<std::string> arguments) {
    PtySession::Options options;
    options.command = {TAVORIN_PROGRAM};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.environment = {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_STATE_HOME", state_dir_.string()}};
    session_ = PtySession::spawn(options);
  }
  PtySession& session() { return *session_; }

  // Waits until the (hidden) cursor stands at `place`.
  ::testing::AssertionResult cursor_reaches(Place place) {
    if (session().wait_until([&] { return session().cursor() == place; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "cursor at " << session().cursor().first << "," << session().cursor().second
           << ", not " << place.first << "," << place.second << "\n"
           << session().screen_text();
  }

  std::filesystem::path state_dir_;
  std::unique_ptr<PtySession> session_;
};

// Each menu, and the field being typed, keeps the cursor on what is lit, with or without the
// reader's rendering.
TEST_F(ScreenReaderProgram, TheHiddenCursorLiesOnTheLitItemOfEveryMenu) {
  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "--leitor-de-tela" : "plain");
    start(reader ? std::vector<std::string>{"--leitor-de-tela"} : std::vector<std::string>{});
    ASSERT_TRUE(session().wait_for_text("Configuraçäo!")) << session().screen_text();
    EXPECT_TRUE(cursor_reaches({12, 50}));  // the tone field, its cursor shown
    session().press(Key::kEnter);
    ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada")) << session().screen_text();
    EXPECT_FALSE(session().cursor_visible());
    EXPECT_TRUE(cursor_reaches({14, 30}));  // the speed field, under a hidden cursor
    session().send("12");
    ASSERT_TRUE(session().wait_for_text("TAVORIN - MENU"));
    const std::pair<Key, Place> main_menu[] = {
        {Key::kRight, {11, 14}}, {Key::kDown, {11, 23}}, {Key::kEnd, {20, 27}},
        {Key::kLeft, {20, 15}},  {Key::kHome, {11, 5}},
    };
    EXPECT_TRUE(cursor_reaches({11, 5}));  // "1ª "
    for (const auto& [key, place] : main_menu) {
      session().press(key);
      EXPECT_TRUE(cursor_reaches(place));
    }
    session().press(Key::kEnter);
    ASSERT_TRUE(session().wait_for_text("1º Aula")) << session().screen_text();
    EXPECT_TRUE(cursor_reaches({11, 5}));
    session().press(Key::kDown);
    EXPECT_TRUE(cursor_reaches({14, 5}));  // "Exercicios"
    session().press(Key::kEscape);
    EXPECT_TRUE(cursor_reaches({11, 5}));  // back in the main menu
    session().press(Key::kEscape);
    ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TAVORIN?"));
    EXPECT_TRUE(cursor_reaches({14, 33}));  // " Sim "
    session().press(Key::kRight);
    EXPECT_TRUE(cursor_reaches({14, 43}));  // " Näo "
    session().send("s");
    ASSERT_TRUE(session().wait_exit().has_value());
  }
}

TEST_F(ScreenReaderProgram, BigLettersAndFeedbackWordsAreText) {
  start({"--leitor-de-tela"});
  ASSERT_TRUE(session().wait_for_text("Configuraçäo!"));
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada"));
  session().send("12");
  ASSERT_TRUE(session().wait_for_text("1ª: Letras: A E I O U T M, 1 de 15"))
      << session().screen_text();
  EXPECT_EQ(session().row_text(23).substr(0, 3), "│");  // the frame stays
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("1º Aula"));
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("Quantas vezes deseja que se repita?"));
  session().send("1\r");
  // Lesson 1's first letter, as text in the middle of the Letra window, and said below.
  ASSERT_TRUE(session().wait_for_text("Letra A")) << session().screen_text();
  EXPECT_EQ(session().cell(14, 49).text, "A");
  for (int row = 11; row <= 18; ++row) {
    for (int column = 46; column <= 53; ++column) {
      if (row != 14 || column != 49) {
        EXPECT_EQ(session().cell(row, column).text, " ") << row << "," << column;
      }
    }
  }
  EXPECT_TRUE(cursor_reaches({14, 49}));
  session().press(Key::kEscape);
  ASSERT_TRUE(session().wait_for_text("Deseja realmente terminar o TREINAMENTO?", 5s));
  session().send("s");
  ASSERT_TRUE(session().wait_for_text("TAVORIN - MENU"));

  // Lesson 2's exercise asks b, d or v: "b" answers right about one question in three.
  session().send("2");
  ASSERT_TRUE(session().wait_for_text("2º Aula"));
  session().press(Key::kDown);
  session().press(Key::kEnter);
  ASSERT_TRUE(session().wait_for_text("Que letra é esta ?")) << session().screen_text();
  bool right = false;
  for (int question = 0; question < 25 && !right; ++question) {
    session().send("b");
    ASSERT_TRUE(session().wait_until(
        [&] {
          const std::string row = session().row_text(12);
          return row.find("CERTO") != std::string::npos || row.find("ERRADO") != std::string::npos;
        },
        5s))
        << session().screen_text();
    right = session().row_text(12).find("CERTO") != std::string::npos;
    if (right) {
      EXPECT_EQ(session().cell(12, 37).text, "C") << session().screen_text();
      EXPECT_NE(session().row_text(23).find("Certo"), std::string::npos);
      EXPECT_TRUE(cursor_reaches({12, 37}));
    } else {
      // The feedback pause ends by itself; the next question's sound follows.
      ASSERT_TRUE(session().wait_until(
          [&] { return session().row_text(12).find("ERRADO") == std::string::npos; }, 3s));
    }
  }
  EXPECT_TRUE(right) << session().screen_text();
  // No block of a big letter anywhere on the screen.
  EXPECT_EQ(session().screen_text().find("█"), std::string::npos);
}

}  // namespace
}  // namespace tavorin::testing
