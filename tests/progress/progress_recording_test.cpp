// The exercises as a scripted student does them, on the headless console, recorded into the
// real SQLite store in a temporary folder; and the progress screen on F2.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../exercises/exercise_student.h"
#include "backends/sqlite_store/sqlite_progress_store.h"
#include "exercises/answer_labels.h"
#include "exercises/exercise.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "progress/progress_report.h"
#include "progress/progress_screen.h"
#include "shell/tavorin.h"
#include "support/command_output.h"
#include "support/headless/headless_console.h"
#include "support/screen_view.h"

namespace tavorin {
namespace {

namespace fs = std::filesystem;
using testing::ExerciseStudent;

// The calendar of the virtual clock: a fixed morning in Brasília plus the time the program
// has waited.
class VirtualCalendar final : public Calendar {
 public:
  explicit VirtualCalendar(const Clock& clock) : clock_(clock) {}
  WallTime now() const override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now()).count();
    return WallTime{1'766'660'400'000 + ms, -180};  // 2025-12-25 08:00 -03:00
  }

 private:
  const Clock& clock_;
};

class ProgressRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavorin-progress-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ / "tavorin" / "progresso.sqlite3";
    open_store();
  }
  void TearDown() override {
    store_.reset();
    fs::remove_all(folder_);
  }
  void open_store() {
    Opened<SqliteProgressStore> opened = SqliteProgressStore::open(path_);
    ASSERT_TRUE(opened) << opened.student_line();
    store_ = opened.take();
    state.progress = store_.get();
    state.calendar = &calendar_;
  }
  // Ends this run's store, as the program does when it ends, and opens the file anew.
  void restart() {
    store_.reset();
    open_store();
  }
  // The program's own `--progresso` / `--progresso=csv` on the same file.
  std::string program_output(const std::string& option) {
    const std::string command =
        "XDG_DATA_HOME='" + folder_.string() + "' " TAVORIN_PROGRAM " " + option;
    return testing::command_output(command);
  }

  HeadlessConsole h;
  ProgramState state{h.console};
  VirtualCalendar calendar_{h.clock};
  fs::path folder_;
  fs::path path_;
  std::unique_ptr<SqliteProgressStore> store_;
};

std::vector<std::string> csv_lines(const std::string& csv) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    lines.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The student of lesson 1 who answers every question with "a": started from the program's
// first screen, ended, and the program started again.
TEST_F(ProgressRecording, EveryQuestionOfLessonOneAnsweredWithA) {
  h.keys.press(key::kEnter);  // tone 1000
  h.keys.type("08");
  h.keys.type("1");  // lesson 1
  h.keys.type("E");  // its exercise
  ExerciseStudent student(h, [](int, int) { return testing::Answer{'a'}; });
  student.dismiss_key = key::kEsc;  // back to the main menu, where the script ends
  EXPECT_THROW(TAVORIN(state), ScriptExhausted);
  ASSERT_EQ(student.heard.size(), 30u);
  restart();

  const std::string csv = program_output("--progresso=csv");
  const std::vector<std::string> lines = csv_lines(csv);
  ASSERT_EQ(lines.size(), 31u) << csv;
  EXPECT_EQ(lines[0],
            "quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,tonalidade");
  int a_sent = 0;
  for (std::size_t q = 1; q <= 30; ++q) {
    const std::string sent = character_label(student.heard[q - 1]);
    const bool right = sent == "a";
    a_sent += right ? 1 : 0;
    // quando,1,q,sent,a,certo|errado,reaction,8,1000
    const std::string expected_tail =
        ",1," + std::to_string(q) + "," + sent + ",a," + (right ? "certo" : "errado") + ",";
    EXPECT_NE(lines[q].find(expected_tail), std::string::npos) << lines[q];
    EXPECT_TRUE(lines[q].ends_with(",8,1000")) << lines[q];
    EXPECT_TRUE(lines[q].starts_with("2025-12-25T08:")) << lines[q];
    EXPECT_EQ(lines[q].substr(23, 6), "-03:00") << lines[q];
  }
  const std::string report = program_output("--progresso");
  const ProgressReport expected = make_report(store_->summary());
  EXPECT_EQ(report_text(make_report(store_->answers())), report_text(expected));
  char a_line[64];
  std::snprintf(a_line, sizeof a_line, "\na          %9d  %4d %%", a_sent, a_sent > 0 ? 100 : 0);
  EXPECT_NE(report.find(a_line), std::string::npos) << report;
  EXPECT_EQ(report, report_text(expected));
}

// When each answer came, from the end of the character's last element: a key typed while the
// character still sounded is early (negative), one after the gap late; Esc refused is an
// answer to nothing.
TEST_F(ProgressRecording, ReactionTimesAndTheRefusedStop) {
  const std::vector<std::chrono::milliseconds> delays = {std::chrono::milliseconds(-60),
                                                         std::chrono::milliseconds(0),
                                                         std::chrono::milliseconds(1500)};
  ExerciseStudent student(h, [&](int question, int code) {
    // The student is asked once the character gap after the last element has passed; the
    // delays count from the end of that element.
    const std::vector<ToneRecord>& tones = h.tones.tones();
    auto element = tones.rbegin();
    while (!element->audible()) {
      ++element;
    }
    const Clock::Duration gap_length =
        h.clock.now() - tick_start(element->start_tick + element->duration_ticks);
    if (question == 4) {
      return testing::Answer{key::kEsc, false};
    }
    if (question == 5) {
      return testing::Answer{};
    }
    if (question > 5) {
      return testing::Answer{key::kEsc, true};
    }
    return testing::Answer{testing::key_for(code), false,
                           delays[static_cast<std::size_t>(question - 1)] - gap_length};
  });
  CW_EXERCIS(state, 3);
  store_->flush();
  const std::vector<RecordedAnswer> answers = store_->answers();
  ASSERT_EQ(answers.size(), 5u);  // the question at which the stop was confirmed does not count
  EXPECT_EQ(answers[0].reaction_ms, -60);
  EXPECT_EQ(answers[1].reaction_ms, 0);
  EXPECT_EQ(answers[2].reaction_ms, 1500);
  for (int q = 0; q < 3; ++q) {
    EXPECT_EQ(answers[q].result, Judgement::kRight);
  }
  EXPECT_EQ(answers[3].key, "<Esc>");
  EXPECT_EQ(answers[3].result, Judgement::kIgnored);
  EXPECT_EQ(answers[3].reaction_ms, std::nullopt);
  EXPECT_EQ(answers[4].key, "");
  EXPECT_EQ(answers[4].result, Judgement::kIgnored);
  for (std::size_t q = 0; q < answers.size(); ++q) {
    EXPECT_EQ(answers[q].exercise, 3);
    EXPECT_EQ(answers[q].question, static_cast<int>(q) + 1);
    EXPECT_EQ(answers[q].character, character_label(student.heard[q]));
  }
  restart();
  EXPECT_EQ(store_->answers(), answers);
}

// The program asked to end in the middle (a signal, the window closed) unwinds through the
// exercise, which hands over what was answered, stopped early.
TEST_F(ProgressRecording, AProgramEndingMidExerciseKeepsTheAnswersGiven) {
  int answered = 0;
  ExerciseStudent student(h, [&](int question, int code) {
    if (question == 6) {
      throw QuitProgram{};
    }
    ++answered;
    return testing::Answer{question % 2 == 0 ? testing::kWrongKey : testing::key_for(code)};
  });
  EXPECT_THROW(CW_EXERCI_(state, 1313), QuitProgram);
  EXPECT_EQ(answered, 5);
  restart();
  ASSERT_EQ(store_->answers().size(), 5u);
  EXPECT_EQ(store_->answers()[1].key, "#");
  EXPECT_EQ(store_->answers()[1].result, Judgement::kWrong);
}

// F2 over a menu: the progress screen, and any key gives back the very screen it covered.
TEST_F(ProgressRecording, FTwoOpensTheProgressScreenAndAnyKeyGivesTheScreenBack) {
  {
    ExerciseStudent student(h, testing::scored(20, 5, 5));
    CW_EXERCIS(state, 2);
  }
  struct Place {
    const char* name;
    std::string keys;  // from the program's start to the menu
  };
  for (const Place& place : {Place{"main menu", "08"}, Place{"lesson menu",
                                                             "08"
                                                             "3"}}) {
    SCOPED_TRACE(place.name);
    HeadlessConsole fresh;
    ProgramState run{fresh.console};
    run.progress = store_.get();
    run.calendar = &calendar_;
    fresh.keys.press(key::kEnter);
    fresh.keys.type(place.keys);
    std::vector<testing::View> views;
    fresh.keys.set_responder([&]() -> std::optional<ScriptedKey> {
      views.emplace_back(fresh);
      if (views.size() == 1) {
        return ScriptedKey{key::function_key(2), std::nullopt};
      }
      if (views.size() == 2) {
        return ScriptedKey{key::kEsc, std::nullopt};  // any key; Esc too only closes it
      }
      return std::nullopt;
    });
    EXPECT_THROW(TAVORIN(run), ScriptExhausted);
    // The last wait asks for a key twice: before and after the sound rests.
    ASSERT_GE(views.size(), 3u);
    EXPECT_EQ(views[1].text(1, 23, 55), "Progresso  (qualquer tecla volta)");
    EXPECT_EQ(views[1].text(3, 3, 14), "  1ª       -");
    EXPECT_EQ(views[1].text(4, 3, 37), "  2ª       1     67%     67%  25/12");
    EXPECT_EQ(views[2].rows, views[0].rows);
    EXPECT_EQ(views[2].attrs, views[0].attrs);
    EXPECT_EQ(views[2].cursor, views[0].cursor);
  }
}

// The shares' colours: b always right (green), d always wrong (red), and the characters
// never asked in grey; the confusion and the advice below.
TEST_F(ProgressRecording, TheProgressScreenColoursEachCharacterByItsShare) {
  {
    ExerciseStudent student(h, [](int, int code) {
      const std::string sent = character_label(code);
      return testing::Answer{sent == "d" ? 'v' : testing::key_for(code)};
    });
    CW_EXERCIS(state, 2);
  }
  testing::ViewAtFirstRead shown(h, 'x');
  show_progress(state);
  ASSERT_TRUE(shown.view);
  const testing::View& view = *shown.view;
  // Lesson order, four columns of eleven from row 11: a at the top left, b the eighth.
  EXPECT_EQ(view.text(11, 3, 9), "a     -");
  EXPECT_EQ(view.attr(11, 3), 0x38);  // dark grey on cyan
  EXPECT_EQ(view.text(18, 3, 3), "b");
  EXPECT_EQ(view.attr(18, 3), 0x32);  // green on cyan
  EXPECT_EQ(view.text(19, 3, 3), "d");
  EXPECT_EQ(view.text(19, 11, 15), "   0%");
  EXPECT_EQ(view.attr(19, 3), 0x34);  // red on cyan
  EXPECT_EQ(view.text(22, 3, 21), " Confusões:  d → v ");
  EXPECT_EQ(view.text(23, 3, 20), "Estude a 1ª aula (");
}

}  // namespace
}  // namespace tavorin
