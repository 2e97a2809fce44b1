#include "exercises/exercise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "exercises/exercise_parameters.h"
#include "exercises/exercise_student.h"
#include "platform/cp850.h"
#include "platform/pointer_input.h"
#include "platform/timer_ticks.h"
#include "program/program_state.h"
#include "support/screen_view.h"
#include "training/lesson_table.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;
using namespace tavorin::testing;

constexpr int kA_grave = 0x85;      // à
constexpr int kA_grave_cap = 0xB7;  // À, which lesson 9 also takes for à
constexpr int kCodeAGrave = 30;

// 22 is lesson 2's composite exercise, 1313 lesson 13's.
int lesson_of(int exercise) {
  return exercise <= 13 ? exercise : exercise < 100 ? exercise / 11 : exercise / 101;
}

// Runs the exercise through the routine its lesson's menu calls.
void run(ProgramState& state, int exercise) {
  const Lesson* lesson = find_lesson(lesson_of(exercise));
  ASSERT_NE(lesson, nullptr) << "exercise " << exercise;
  lesson->exercise(state, exercise);
}

struct ExerciseFixture : ::testing::Test {
  HeadlessConsole h;
  ProgramState state{h.console};

  Results take(int exercise, ExerciseStudent& student) {
    run(state, exercise);
    EXPECT_TRUE(student.results.has_value()) << "no results table in exercise " << exercise;
    return student.results.value_or(Results{});
  }
};

// The tick the first tone after `time` began on, or -1.
std::int64_t first_tone_after(const HeadlessConsole& h, Clock::Duration time) {
  for (const ToneRecord& tone : h.tones.tones()) {
    if (tick_start(tone.start_tick) > time) {
      return tone.start_tick;
    }
  }
  return -1;
}

std::string line(std::string_view label, std::string_view percent) {
  return std::string(label) + std::string(percent) + "%";
}

TEST_F(ExerciseFixture, WindowAsTheStudentSeesIt) {
  h.console.set_cursor(CursorShape::kNormal);
  const ScreenImage before = h.console.save_screen();
  ExerciseStudent student(h, scored(0, 0));
  run(state, 1);
  const std::string expected =
      "      ┌────────────────────────────────────────────────────────────────┐        \n"
      "      │                     Exercicio Aula Nº 01                       │        \n"
      "      │ ┌────────────────────────────────────────────────────────────┐ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │                                                            │ │        \n"
      "      │ │  ┌──────────────────────────────────────────────────────┐  │ │        \n"
      "      │ │  │                   Que letra é esta ?                 │  │ │        \n"
      "      │ │  └──────────────────────────────────────────────────────┘  │ │        \n"
      "      │ └────────────────────────────────────────────────────────────┘ │        \n"
      "      └────────────────────────────────────────────────────────────────┘        \n";
  EXPECT_EQ(screen_rows(student.first_screen, 6, 21), expected);
  // Stopped at once: the screen and cursor shape of the call come back.
  EXPECT_EQ(h.console.save_screen(), before);
  EXPECT_EQ(h.console.cursor(), CursorShape::kNormal);
}

// Each verdict in big letters over the feedback area for the pause, cleared before the next
// character.
TEST_F(ExerciseFixture, FeedbackWords) {
  struct Word {
    std::string_view text;
    std::vector<std::string> rows;
  };
  const Word words[] = {
      {"CERTO",
       {
           "             ████  ███████ ██████  ██████    ███          ",
           "            ██  ██  ██   █  ██  ██ █ ██ █   ██ ██         ",
           "           ██       ██ █    ██  ██   ██    ██   ██        ",
           "           ██       ████    █████    ██    ██   ██        ",
           "           ██       ██ █    ██ ██    ██    ██   ██        ",
           "            ██  ██  ██   █  ██  ██   ██     ██ ██         ",
           "             ████  ███████ ███  ██  ████     ███          ",
           "                                                          ",
       }},
      {"ERRADO",
       {
           "      ███████ ██████  ██████    ██    █████     ███       ",
           "       ██   █  ██  ██  ██  ██  ████    ██ ██   ██ ██      ",
           "       ██ █    ██  ██  ██  ██ ██  ██   ██  ██ ██   ██     ",
           "       ████    █████   █████  ██  ██   ██  ██ ██   ██     ",
           "       ██ █    ██ ██   ██ ██  ██████   ██  ██ ██   ██     ",
           "       ██   █  ██  ██  ██  ██ ██  ██   ██ ██   ██ ██      ",
           "      ███████ ███  ██ ███  ██ ██  ██  █████     ███       ",
           "                                                          ",
       }},
      {"PROXIMA",
       {
           "  ██████  ██████    ███   ██   ██  ████   ██   ██   ██    ",
           "   ██  ██  ██  ██  ██ ██  ██   ██   ██    ███ ███  ████   ",
           "   ██  ██  ██  ██ ██   ██  ██ ██    ██    ███████ ██  ██  ",
           "   █████   █████  ██   ██   ███     ██    ███████ ██  ██  ",
           "   ██      ██ ██  ██   ██   ███     ██    ██ █ ██ ██████  ",
           "   ██      ██  ██  ██ ██   ██ ██    ██    ██   ██ ██  ██  ",
           "  ████    ███  ██   ███   ██   ██  ████   ██   ██ ██  ██  ",
           "                                                          ",
       }},
  };
  ExerciseStudent student(h, scored(1, 1, 1));
  student.watch_feedback = true;
  const std::vector<std::string> blank(8, std::string(58, ' '));
  run(state, 1);
  ASSERT_EQ(student.pause_feedback.size(), 3u);
  ASSERT_EQ(student.answer_feedback.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(words[i].text);
    EXPECT_EQ(student.pause_feedback[i], words[i].rows);
    EXPECT_EQ(student.answer_feedback[i + 1], blank);
  }
  EXPECT_EQ(student.answer_feedback[0], blank);
}

TEST_F(ExerciseFixture, FramesAndQuestionColours) {
  std::optional<View> asked;  // the window as the first answer is awaited
  ExerciseStudent student(h, [&](int, int) {
    asked.emplace(h);
    return Answer{key::kEsc, true};
  });
  run(state, 1);
  ASSERT_TRUE(asked) << "no question was asked";
  // Sunken frame: dark top-left, light bottom-right; raised frame the other way round.
  EXPECT_EQ(asked->attr(8, 8), 0x30);
  EXPECT_EQ(asked->attr(20, 69), 0x3B);
  EXPECT_EQ(asked->attr(17, 11), 0x3B);
  EXPECT_EQ(asked->attr(19, 66), 0x30);
  EXPECT_EQ(asked->attr(18, 30), 0x3F);  // " Que letra é esta ? " in w+/bg
  EXPECT_EQ(asked->text(18, 30, 49), " Que letra é esta ? ");
  EXPECT_EQ(asked->cursor.shape, CursorShape::kOff);
}

// The verdict boundaries at 30 counted questions: rule A (exercise 1) turns at 5 wrong,
// rule B at 15.
TEST_F(ExerciseFixture, VerdictBoundaries) {
  struct Case {
    int exercise;
    int wrong;
    const char* wrong_percent;
    const char* verdict;
  };
  const Case cases[] = {
      {1, 4, " 13", "Tabela de Resultados"},
      {1, 5, " 17", "Precisa estudar mais"},
      {2, 14, " 47", "Tabela de Resultados"},
      {2, 15, " 50", "Precisa estudar mais"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "exercise " << c.exercise << ", " << c.wrong << " wrong");
    HeadlessConsole console;
    ProgramState program(console.console);
    ExerciseStudent student(console, scored(30 - c.wrong, c.wrong));
    run(program, c.exercise);
    ASSERT_TRUE(student.results);
    EXPECT_EQ(student.heard.size(), 30u);
    EXPECT_EQ(student.results->wrong, line("Letras Erradas...:", c.wrong_percent));
    EXPECT_EQ(student.results->verdict, c.verdict);
  }
}

TEST_F(ExerciseFixture, RefusedStopCountsButScoresNowhere) {
  // 10 right, 10 wrong, 9 ignored, and Esc refused at the last question.
  ExerciseStudent student(h, [](int question, int code) {
    if (question <= 10) {
      return Answer{key_for(code)};
    }
    if (question <= 20) {
      return Answer{kWrongKey};
    }
    if (question <= 29) {
      return Answer{};
    }
    return Answer{key::kEsc, false};
  });
  const Results results = take(2, student);
  EXPECT_EQ(student.heard.size(), 30u);
  EXPECT_EQ(student.confirmations, 1);
  EXPECT_EQ(results.right, "Letras Certas....: 33%");
  EXPECT_EQ(results.wrong, "Letras Erradas...: 33%");
  EXPECT_EQ(results.ignored, "Letras Ignoradas.: 30%");
  EXPECT_EQ(results.verdict, "Tabela de Resultados");
  // A refused stop has no feedback pause: the next question follows the dialog at once.
  EXPECT_EQ(student.pause_reads.size(), 29u);
}

TEST_F(ExerciseFixture, StopConfirmedAtTheFirstQuestionScoresNothing) {
  for (const int exercise : {1, 2, 1313}) {
    SCOPED_TRACE(exercise);
    HeadlessConsole console;
    ProgramState program(console.console);
    ExerciseStudent student(console, scored(0, 0));
    run(program, exercise);
    ASSERT_TRUE(student.results);
    EXPECT_EQ(student.heard.size(), 1u);
    EXPECT_EQ(student.results->right, "Letras Certas....:  0%");
    EXPECT_EQ(student.results->wrong, "Letras Erradas...:  0%");
    EXPECT_EQ(student.results->ignored, "Letras Ignoradas.:  0%");
    EXPECT_EQ(student.results->verdict, "Precisa estudar mais");
  }
}

TEST_F(ExerciseFixture, PercentagesRoundHalfUp) {
  struct Case {
    int right, wrong, ignored;
    const char *right_line, *wrong_line, *ignored_line;
  };
  const Case cases[] = {
      {2, 1, 0, "Letras Certas....: 67%", "Letras Erradas...: 33%", "Letras Ignoradas.:  0%"},
      {1, 7, 0, "Letras Certas....: 13%", "Letras Erradas...: 88%", "Letras Ignoradas.:  0%"},
      {1, 0, 7, "Letras Certas....: 13%", "Letras Erradas...:  0%", "Letras Ignoradas.: 88%"},
      {5, 0, 0, "Letras Certas....:100%", "Letras Erradas...:  0%", "Letras Ignoradas.:  0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.right << " right, " << c.wrong << " wrong, " << c.ignored << " ignored");
    HeadlessConsole console;
    ProgramState program(console.console);
    ExerciseStudent student(console, scored(c.right, c.wrong, c.ignored));
    run(program, 3);
    ASSERT_TRUE(student.results);
    EXPECT_EQ(student.results->right, c.right_line);
    EXPECT_EQ(student.results->wrong, c.wrong_line);
    EXPECT_EQ(student.results->ignored, c.ignored_line);
  }
}

TEST(Scoring, PercentAndVerdictRules) {
  EXPECT_EQ(percent_text(1, 8), " 13");  // 12.5 goes up
  EXPECT_EQ(percent_text(3, 8), " 38");  // 37.5
  EXPECT_EQ(percent_text(1, 3), " 33");
  EXPECT_EQ(percent_text(0, 0), "  0");
  EXPECT_EQ(percent_text(250, 250), "100");
  EXPECT_TRUE(needs_more_study(VerdictRule::kA, 0, 0));
  EXPECT_TRUE(needs_more_study(VerdictRule::kB, 0, 0));
  // Rule A compares the share with half the count: with 8 questions, 4 % is enough.
  EXPECT_FALSE(needs_more_study(VerdictRule::kA, 0, 8));
  EXPECT_TRUE(needs_more_study(VerdictRule::kA, 1, 8));
  EXPECT_FALSE(needs_more_study(VerdictRule::kB, 3, 8));
  EXPECT_TRUE(needs_more_study(VerdictRule::kB, 4, 8));
  // 15 of 31: 48.4 % against 15.5 (rule A) and 15 against 15.5 (rule B).
  EXPECT_TRUE(needs_more_study(VerdictRule::kA, 15, 31));
  EXPECT_FALSE(needs_more_study(VerdictRule::kB, 15, 31));
}

TEST_F(ExerciseFixture, KeysAreJudgedByTheirLowByte) {
  // Capitals are right; Enter, the arrows and the function keys are wrong; no key is ignored.
  const std::vector<std::optional<int>> keys = {
      key::kEnter, key::kUp, key::kDown,           key::kLeft,
      key::kRight, key::kF1, key::function_key(2), key::function_key(12),
      std::nullopt};
  ExerciseStudent student(h, [&](int question, int code) {
    const auto q = static_cast<std::size_t>(question - 1);
    if (q < keys.size()) {
      return Answer{keys[q]};
    }
    if (question == 10) {
      return Answer{key_for(code, /*upper=*/true)};
    }
    if (question == 11) {
      return Answer{key_for(code) + 256};  // a code past the byte: its low 8 bits count
    }
    return Answer{key::kEsc, true};
  });
  const Results results = take(1, student);
  EXPECT_EQ(student.heard.size(), 12u);
  EXPECT_EQ(results.right, "Letras Certas....: 18%");
  EXPECT_EQ(results.wrong, "Letras Erradas...: 73%");
  EXPECT_EQ(results.ignored, "Letras Ignoradas.:  9%");
}

TEST_F(ExerciseFixture, KeyTypedDuringTheSoundIsJudgedWhenItEnds) {
  // Know the first draw: the generator's readings are the clock's, which stands still until
  // the first tone.
  RandomGenerator probe = state.random;
  const int first = state.alphabets.SOMM1[probe.next(state.status_port) % 7];
  h.keys.press_at(60ms, key_for(first));  // during the first element
  ExerciseStudent student(h, scored(0, 0));
  student.answered_by_script(1);
  const Results results = take(1, student);
  ASSERT_GE(student.heard.size(), 1u);
  EXPECT_EQ(student.heard[0], first);
  EXPECT_EQ(results.right, "Letras Certas....:100%");
  // The feedback pause began as the sound ended, not 60 ms in and not 3 s later.
  ASSERT_FALSE(student.pause_reads.empty());
  EXPECT_EQ(student.pause_reads[0], student.sound_end[0]);
}

TEST_F(ExerciseFixture, KeyTypedDuringThePauseIsSwallowed) {
  ExerciseStudent student(h, scored(2, 0));
  student.pause_key = kWrongKey;
  const Results results = take(1, student);
  EXPECT_EQ(student.heard.size(), 3u);
  EXPECT_EQ(results.right, "Letras Certas....:100%");
  EXPECT_EQ(results.wrong, "Letras Erradas...:  0%");
  // The pause ended at the key: the next character began at the following tick.
  ASSERT_GE(student.pause_reads.size(), 1u);
  EXPECT_EQ(first_tone_after(h, student.pause_reads[0]), next_tick(student.pause_reads[0]));
}

TEST_F(ExerciseFixture, PauseLastsASecondWithoutAKey) {
  ExerciseStudent student(h, scored(1, 0));
  run(state, 1);
  ASSERT_EQ(student.sound_end.size(), 2u);
  ASSERT_EQ(student.pause_reads.size(), 1u);
  // Question 2's sound starts at the first tick after the pause of one second.
  EXPECT_EQ(first_tone_after(h, student.pause_reads[0]), next_tick(student.pause_reads[0] + 1s));
}

TEST_F(ExerciseFixture, ResultsDismissedWithEscReturnEsc) {
  h.console.write_at(0, 0, "what was there");
  const ScreenImage before = h.console.save_screen();
  ExerciseStudent student(h, scored(3, 0));
  student.dismiss_key = key::kEsc;
  run(state, 1);
  EXPECT_EQ(h.console.last_key(), key::kEsc);
  EXPECT_EQ(h.console.save_screen(), before);

  ExerciseStudent other(h, scored(3, 0));
  other.dismiss_key = 'q';
  run(state, 1);
  EXPECT_EQ(h.console.last_key(), 'q');
}

// À (byte 0xB7) answers à in lesson 9's own exercise but not in the composite ones.
TEST_F(ExerciseFixture, AGraveCapitalOnlyInLessonNine) {
  struct Case {
    int exercise;
    int key;
    bool right;
  };
  const Case cases[] = {{9, kA_grave_cap, true},
                        {9, kA_grave, true},
                        {99, kA_grave_cap, false},
                        {99, kA_grave, true},
                        {1313, kA_grave_cap, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "exercise " << c.exercise << " key " << c.key);
    // The draw is random: start the exercise at other moments until à has been asked.
    int a_grave = 0;
    for (int attempt = 0; attempt < 10 && a_grave == 0; ++attempt) {
      HeadlessConsole console;
      console.clock.sleep_until(std::chrono::seconds(attempt));
      ProgramState program(console.console);
      ExerciseStudent student(console, [&](int, int code) {
        if (code == kCodeAGrave) {
          ++a_grave;
          return Answer{c.key};
        }
        return Answer{key_for(code)};
      });
      run(program, c.exercise);
      ASSERT_TRUE(student.results);
      const int counted = static_cast<int>(student.heard.size());
      const int wrong = c.right ? 0 : a_grave;
      EXPECT_EQ(student.results->wrong, line("Letras Erradas...:", percent_text(wrong, counted)));
    }
    ASSERT_GT(a_grave, 0);
  }
}

// --- The table ---------------------------------------------------------------------------

struct Expected {
  int exercise;
  int questions;
  std::vector<int> codes;
  bool rule_a = false;
};

std::vector<int> range(int first, int last) {
  std::vector<int> codes;
  for (int code = first; code <= last; ++code) {
    codes.push_back(code);
  }
  return codes;
}

const std::vector<Expected>& expected_exercises() {
  static const std::vector<Expected> all = {
      {1, 30, range(1, 7), true}, {2, 30, range(8, 10)},     {3, 30, range(11, 13)},
      {4, 30, range(14, 16)},     {5, 60, range(17, 19)},    {6, 30, range(20, 22)},
      {7, 45, range(23, 24)},     {8, 30, range(25, 27)},    {9, 30, range(28, 30)},
      {10, 70, {33, 34}},         {11, 80, {31, 32}},        {12, 120, range(35, 39)},
      {13, 150, range(40, 44)},   {22, 50, range(1, 10)},    {33, 55, range(1, 13)},
      {44, 60, range(1, 16)},     {55, 60, range(1, 19)},    {66, 80, range(1, 22)},
      {77, 100, range(1, 24)},    {88, 130, range(1, 27)},   {99, 130, range(1, 30)},
      {1010, 145, range(1, 32)},  {1111, 160, range(1, 34)}, {1212, 160, range(1, 39)},
      {1313, 250, range(1, 44)},
  };
  return all;
}

TEST(ExerciseTable, EveryExercise) {
  const Alphabets alphabets = build_alphabets();
  for (const Expected& e : expected_exercises()) {
    SCOPED_TRACE(e.exercise);
    const std::optional<ExerciseParameters> p = exercise_parameters(alphabets, e.exercise);
    ASSERT_TRUE(p);
    const bool composite = e.exercise > 13;
    char number[8];
    std::snprintf(number, sizeof number, "%02d", lesson_of(e.exercise));
    EXPECT_EQ(p->title, std::string(composite ? "Exercicio Composto da Aula Nº "_cp
                                              : "Exercicio Aula Nº "_cp) +
                            number);
    EXPECT_EQ(p->stop_caption,
              std::string(composite ? "Exercicio Composto Nº "_cp : "Exercicio Nº "_cp) + number);
    EXPECT_EQ(p->questions, e.questions);
    EXPECT_EQ(std::vector<int>(p->codes.begin(), p->codes.end()), e.codes);
    ASSERT_EQ(p->keys.size(), p->codes.size());
    for (std::size_t i = 0; i < p->codes.size(); ++i) {
      const MorseCharacter* c = find_morse(p->codes[i]);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(p->keys[i], composite ? c->combined_keys : c->lesson_keys);
    }
    EXPECT_EQ(p->rule, e.rule_a ? VerdictRule::kA : VerdictRule::kB);
  }
  EXPECT_FALSE(exercise_parameters(alphabets, 0));
  EXPECT_FALSE(exercise_parameters(alphabets, 14));
  EXPECT_FALSE(exercise_parameters(alphabets, 1414));
}

// Every exercise asks its number of questions, only from its pool (lesson 10's composite
// asks "," and "?" but never "-" or "/"; no exercise asks the blank), each entry about as
// often as every other: a chi-square check on what the student heard over repeated runs,
// with answers coming after varying delays from a fixed generator.
TEST(ExerciseRuns, AskFromThePoolEvenly) {
  std::mt19937 delays(4242);
  for (const Expected& e : expected_exercises()) {
    SCOPED_TRACE(e.exercise);
    HeadlessConsole h;
    ProgramState state(h.console);
    const auto n = static_cast<int>(e.codes.size());
    const int runs = std::max(1, (60 * n + e.questions - 1) / e.questions);
    std::map<int, int> counts;
    for (int r = 0; r < runs; ++r) {
      ExerciseStudent student(h, [&](int, int code) {
        return Answer{key_for(code), false, std::chrono::milliseconds(delays() % 2500)};
      });
      run(state, e.exercise);
      ASSERT_TRUE(student.results);
      ASSERT_EQ(student.heard.size(), static_cast<std::size_t>(e.questions));
      EXPECT_EQ(student.results->right, "Letras Certas....:100%");
      EXPECT_EQ(student.results->verdict, "Tabela de Resultados");
      for (const int code : student.heard) {
        ++counts[code];
      }
      h.tones.clear();
    }
    for (const auto& [code, count] : counts) {
      EXPECT_TRUE(std::find(e.codes.begin(), e.codes.end(), code) != e.codes.end())
          << "asked code " << code;
    }
    const double total = static_cast<double>(runs) * e.questions;
    const double expected = total / n;
    double chi_square = 0;
    for (const int code : e.codes) {
      EXPECT_GT(counts[code], 0) << "never asked code " << code;
      const double d = counts[code] - expected;
      chi_square += d * d / expected;
    }
    const double df = n - 1;
    const double critical = df * std::pow(1 - 2 / (9 * df) + 3.09 * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi_square, critical);
  }
}

}  // namespace
}  // namespace tavorin

namespace tavorin {
namespace {

// The answer pad: the exercise's pool in its order, one key each, held only while questions are
// asked. Written from the lesson table: lesson order, and for the composites the combined
// alphabet's (which puts "," and "?" before "-" and "/", and takes à without its capital).
TEST(AnswerPad, TheHintHoldsThePoolWhileQuestionsAreAsked) {
  struct Case {
    int exercise;
    std::string_view pad;
  };
  const Case cases[] = {
      {1, "AEIOUTM"},
      {2, "BDV"},
      {8, "YW."},
      {9, "ÇÉÀ"_cp},
      {12, "12345"},
      {22, "AEIOUTMBDV"},
      {1010, "AEIOUTMBDVRGNSCPJFLKQXHZYW.ÇÉà,?"_cp},
      {1111, "AEIOUTMBDVRGNSCPJFLKQXHZYW.ÇÉà,?-/"_cp},
      {1313, "AEIOUTMBDVRGNSCPJFLKQXHZYW.ÇÉà,?-/1234567890"_cp},
  };
  for (const Case& c : cases) {
    HeadlessConsole h;
    ProgramState state{h.console};
    std::optional<InputHint> during;
    // Each question is answered with the pad's key of the character heard.
    ExerciseStudent student(h, [&](int, int code) {
      during = h.console.input_hint();
      const std::string_view accepted = lesson_of(c.exercise) == c.exercise
                                            ? find_morse(code)->lesson_keys
                                            : find_morse(code)->combined_keys;
      for (const char key : during->answer_keys) {
        if (accepted.find(key) != std::string_view::npos) {
          return Answer{static_cast<unsigned char>(key)};
        }
      }
      return Answer{kWrongKey};
    });
    run(state, c.exercise);
    ASSERT_TRUE(during) << c.exercise;
    EXPECT_EQ(during->answer_keys, c.pad) << c.exercise;
    ASSERT_TRUE(student.results) << c.exercise;
    EXPECT_EQ(student.results->right, line("Letras Certas....:", "100")) << c.exercise;
    EXPECT_EQ(h.console.input_hint(), InputHint{}) << "the pad goes with the questions";
  }
}

// Taps are no answers (the pad's keys are keys); a tap on the results table leaves it as
// Enter would.
TEST_F(ExerciseFixture, TapsDuringQuestionsAreNoAnswersAndATapEndsTheTable) {
  ExerciseStudent student(h, [](int question, int) {
    return question <= 4 ? Answer{tap_key(12, 30 + question)} : Answer{key::kEsc, true};
  });
  student.dismiss_key = tap_key(3, 70);
  run(state, 1);
  ASSERT_TRUE(student.results);
  EXPECT_EQ(student.results->ignored, line("Letras Ignoradas.:", "100"));
  EXPECT_EQ(h.console.last_key(), key::kEnter);
}

}  // namespace
}  // namespace tavorin
