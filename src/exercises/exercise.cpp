#include "exercises/exercise.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>

#include "exercises/answer_labels.h"
#include "exercises/exercise_parameters.h"
#include "morse/sender.h"
#include "native/random.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "platform/key_source.h"
#include "platform/progress_store.h"
#include "program/confirm.h"
#include "program/program_state.h"
#include "screenkit/big_letters.h"
#include "screenkit/box3d.h"
#include "screenkit/boxwork.h"
#include "screenkit/centertext.h"

namespace tavorin {
namespace {

enum class Pool { kLesson, kCombined };

struct ExerciseRow {
  int number;
  int lesson;
  Pool pool;
  int questions;
  int pool_size;  // the first n entries of the pool's alphabet
  VerdictRule rule;
};

// The composite pools are the first n entries of the combined alphabet, which holds "," and
// "?" before "-" and "/": lesson 10's composite therefore asks "," and "?" and not its own
// two signs, and no pool reaches the blank (entry 45).
constexpr std::array<ExerciseRow, 25> kExercises = {{
    {1, 1, Pool::kLesson, 30, 7, VerdictRule::kA},
    {2, 2, Pool::kLesson, 30, 3, VerdictRule::kB},
    {3, 3, Pool::kLesson, 30, 3, VerdictRule::kB},
    {4, 4, Pool::kLesson, 30, 3, VerdictRule::kB},
    {5, 5, Pool::kLesson, 60, 3, VerdictRule::kB},
    {6, 6, Pool::kLesson, 30, 3, VerdictRule::kB},
    {7, 7, Pool::kLesson, 45, 2, VerdictRule::kB},
    {8, 8, Pool::kLesson, 30, 3, VerdictRule::kB},
    {9, 9, Pool::kLesson, 30, 3, VerdictRule::kB},
    {10, 10, Pool::kLesson, 70, 2, VerdictRule::kB},
    {11, 11, Pool::kLesson, 80, 2, VerdictRule::kB},
    {12, 12, Pool::kLesson, 120, 5, VerdictRule::kB},
    {13, 13, Pool::kLesson, 150, 5, VerdictRule::kB},
    {22, 2, Pool::kCombined, 50, 10, VerdictRule::kB},
    {33, 3, Pool::kCombined, 55, 13, VerdictRule::kB},
    {44, 4, Pool::kCombined, 60, 16, VerdictRule::kB},
    {55, 5, Pool::kCombined, 60, 19, VerdictRule::kB},
    {66, 6, Pool::kCombined, 80, 22, VerdictRule::kB},
    {77, 7, Pool::kCombined, 100, 24, VerdictRule::kB},
    {88, 8, Pool::kCombined, 130, 27, VerdictRule::kB},
    {99, 9, Pool::kCombined, 130, 30, VerdictRule::kB},
    {1010, 10, Pool::kCombined, 145, 32, VerdictRule::kB},
    {1111, 11, Pool::kCombined, 160, 34, VerdictRule::kB},
    {1212, 12, Pool::kCombined, 160, 39, VerdictRule::kB},
    {1313, 13, Pool::kCombined, 250, 44, VerdictRule::kB},
}};

std::string two_digits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

struct Counters {
  int right = 0;
  int wrong = 0;
  int ignored = 0;
  int counted = 0;
};

// The feedback area: the inside of the sunken frame above the question line.
constexpr int kFeedbackTop = 9;
constexpr int kFeedbackLeft = 9;
constexpr int kFeedbackBottom = 16;
constexpr int kFeedbackRight = 66;

constexpr double kAnswerSeconds = 3;
constexpr double kPauseSeconds = 1;

class Exercise {
 public:
  Exercise(ProgramState& state, int number, const ExerciseParameters& parameters)
      : state_(state), console_(state.console), p_(parameters) {
    record_.exercise = number;
  }

  void run() {
    const ScreenImage screen = console_.save_screen();
    const CursorShape shape = console_.set_cursor(CursorShape::kOff);
    record_.start = calendar_now();
    draw_window();
    console_.set_color(state_.colors.CMENSBOX1);
    const InputHint previous_hint = console_.set_input_hint(answer_hint());
    try {
      for (int question = 1; question <= p_.questions; ++question) {
        if (!ask(question)) {
          record_.stopped_early = true;
          break;
        }
        ++counters_.counted;
      }
    } catch (const QuitProgram&) {
      // The program is ending (a signal, the window or tab closed) in the middle: what was
      // answered so far is kept before it unwinds on.
      record_.stopped_early = true;
      keep_record({});
      throw;
    }
    console_.set_input_hint(previous_hint);
    keep_record(show_results());
    {
      // A tap on the table leaves it as Enter would, so the lesson menu comes back.
      PointerTargets::Layer targets = console_.pointer_targets().open_layer();
      targets.add_anywhere(key::kEnter);
      console_.read_key();  // stays the last key: the lesson menu tests it
    }
    console_.restore_screen(screen);
    console_.set_cursor(shape);
  }

 private:
  void draw_window() {
    const ColorScheme& colors = state_.colors;
    BOXWORK(state_.console, state_.colors, 6, 5, 21, 72, kWindowBox, p_.title, true);
    BOX3D(console_, 8, 8, 20, 69, colors.CFOREBOX, colors.CBACKBOX);
    BOX3D(console_, 17, 11, 19, 66, colors.CBACKBOX, colors.CFOREBOX);
    constexpr std::string_view kQuestion = " Que letra é esta ? "_cp;
    CENTERTEXT(console_, 18, kQuestion, colors.CMENSBOX1);
    console_.meaning().say(joined(readable(p_.title), readable(kQuestion)),
                           ScreenRegion{18, 30, 18, 49});
  }

  // The keys of the pool, one for each character in the pool's order: the last of its
  // accepted keys, the capital where it has one.
  InputHint answer_hint() const {
    InputHint hint;
    for (const std::string& accepted : p_.keys) {
      if (!accepted.empty()) {
        hint.answer_keys += accepted.back();
      }
    }
    return hint;
  }

  // One question. Returns false when the student confirmed the stop: the question does not
  // count and no more are asked.
  bool ask(int question) {
    const int pool_size = static_cast<int>(p_.codes.size());
    const auto entry = static_cast<std::size_t>(RANDOM(state_) % pool_size);
    BEEP(state_.console, state_.morse, p_.codes[entry]);
    const Clock::Duration sound_end = console_.last_sound_end();
    // A key typed while the character sounded is waiting already and is taken at once.
    const int key = console_.read_key(kAnswerSeconds);
    RecordedAnswer answer = answer_of(question, p_.codes[entry], key, sound_end);
    if (key == key::kNone) {
      // Recorded before the pause, so that a program stopped in it still keeps the answer.
      keep_answer(std::move(answer), Judgement::kIgnored);
      ++counters_.ignored;
      feedback(11, "PROXIMA");
    } else if (key == key::kEsc) {
      if (CONTINUA_(state_, p_.stop_caption)) {
        return false;
      }
      // Refused: the question counts, with no feedback and no pause. It was answered neither
      // way, so it is kept as one not answered.
      keep_answer(std::move(answer), Judgement::kIgnored);
      console_.set_color(state_.colors.CMENSBOX1);
    } else {
      const char typed = static_cast<char>(key & 0xFF);
      if (p_.keys[entry].find(typed) != std::string::npos) {
        keep_answer(std::move(answer), Judgement::kRight);
        ++counters_.right;
        feedback(20, "CERTO");
      } else {
        keep_answer(std::move(answer), Judgement::kWrong);
        ++counters_.wrong;
        feedback(15, "ERRADO");
      }
    }
    return true;
  }

  WallTime calendar_now() const {
    return state_.calendar != nullptr ? state_.calendar->now() : WallTime{};
  }

  RecordedAnswer answer_of(int question, int code, int key, Clock::Duration sound_end) const {
    RecordedAnswer answer;
    answer.when = calendar_now();
    answer.exercise = record_.exercise;
    answer.question = question;
    answer.character = character_label(code);
    answer.key = key_label(key);
    if (key != key::kNone && key != key::kEsc) {
      const auto reaction = console_.last_key_typed_at() - sound_end;
      answer.reaction_ms =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(reaction).count());
    }
    answer.speed_wpm = static_cast<int>(text_as_number(state_.morse.VELO));
    answer.pitch_hz = state_.morse.NTONALIDAD;
    return answer;
  }

  void keep_answer(RecordedAnswer answer, Judgement result) {
    answer.result = result;
    if (state_.progress != nullptr && state_.calendar != nullptr) {
      state_.progress->answered(answer);
    }
    record_.answers.push_back(std::move(answer));
  }

  // Hands the run to the store, once: at the results table, or on the way out of a program
  // that is ending.
  void keep_record(std::string_view verdict) {
    if (state_.progress == nullptr || state_.calendar == nullptr || recorded_) {
      return;
    }
    recorded_ = true;
    record_.end = calendar_now();
    // Counted questions, also for one left in its pause by a program that ends.
    const int counted = static_cast<int>(record_.answers.size());
    record_.counted = counted;
    record_.right_percent = percent(counters_.right, counted);
    record_.wrong_percent = percent(counters_.wrong, counted);
    record_.ignored_percent = percent(counters_.ignored, counted);
    record_.verdict = std::string(verdict);
    state_.progress->record(record_);
  }

  // The word in big letters, then a pause of a second that a key cuts short; that key is
  // swallowed, so it cannot answer the next question.
  void feedback(int column, std::string_view word) {
    BANNER_(state_.console, 8, column, word, state_.colors.CMENSBOX1, "█"_cp);
    console_.read_key(kPauseSeconds);
    clear_feedback();
  }

  void clear_feedback() {
    console_.set_color(state_.colors.CMENSBOX1);
    console_.clear_region(kFeedbackTop, kFeedbackLeft, kFeedbackBottom, kFeedbackRight);
  }

  // Returns the verdict line it showed.
  std::string_view show_results() {
    const std::string& color_string = state_.colors.CMENSBOX1;
    const int counted = counters_.counted;
    clear_feedback();
    CENTERTEXT(console_, 10, "Letras Certas....:" + percent_text(counters_.right, counted) + "%",
               color_string);
    CENTERTEXT(console_, 12, "Letras Erradas...:" + percent_text(counters_.wrong, counted) + "%",
               color_string);
    CENTERTEXT(console_, 14, "Letras Ignoradas.:" + percent_text(counters_.ignored, counted) + "%",
               color_string);
    const std::string_view verdict = needs_more_study(p_.rule, counters_.wrong, counted)
                                         ? "Precisa estudar mais"
                                         : "Tabela de Resultados";
    CENTERTEXT(console_, 18, verdict, color_string);
    auto share = [counted](int count) { return readable(percent_text(count, counted)) + " %"; };
    const std::string results = "Letras certas " + share(counters_.right) + ", erradas " +
                                share(counters_.wrong) + ", ignoradas " + share(counters_.ignored);
    console_.meaning().say(joined(results, verdict), ScreenRegion{10, 29, 18, 50});
    return verdict;
  }

  ProgramState& state_;
  Console& console_;
  const ExerciseParameters& p_;
  Counters counters_;
  RecordedExercise record_;
  bool recorded_ = false;
};

void run_exercise(ProgramState& state, int exercise) {
  const std::optional<ExerciseParameters> parameters =
      exercise_parameters(state.alphabets, exercise);
  if (!parameters || parameters->codes.empty()) {
    return;
  }
  Exercise(state, exercise, *parameters).run();
}

}  // namespace

std::optional<ExerciseParameters> exercise_parameters(const Alphabets& alphabets, int exercise) {
  for (const ExerciseRow& row : kExercises) {
    if (row.number != exercise) {
      continue;
    }
    const bool lesson = row.pool == Pool::kLesson;
    const std::vector<int>& codes = lesson ? alphabets.codes(row.lesson) : alphabets.SOMM99;
    const std::vector<std::string>& keys = lesson ? alphabets.keys(row.lesson) : alphabets.SOMM99A;
    const std::size_t n =
        std::min({static_cast<std::size_t>(row.pool_size), codes.size(), keys.size()});
    ExerciseParameters p;
    const std::string number = two_digits(row.lesson);
    p.title = std::string(lesson ? "Exercicio Aula Nº "_cp : "Exercicio Composto da Aula Nº "_cp) +
              number;
    p.stop_caption =
        std::string(lesson ? "Exercicio Nº "_cp : "Exercicio Composto Nº "_cp) + number;
    p.questions = row.questions;
    p.codes = std::span<const int>(codes).first(n);
    p.keys = std::span<const std::string>(keys).first(n);
    p.rule = row.rule;
    return p;
  }
  return std::nullopt;
}

int percent(int count, int counted) {
  // count x 100 / counted rounded half up, worked in whole numbers so that no halfway case
  // depends on floating-point rounding.
  return counted > 0 ? (200 * count + counted) / (2 * counted) : 0;
}

std::string percent_text(int count, int counted) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", percent(count, counted));
  return text;
}

bool needs_more_study(VerdictRule rule, int wrong, int counted) {
  if (rule == VerdictRule::kA) {
    // wrong x 100 / counted >= counted / 2, and 0 >= 0 when nothing was counted.
    return 200 * wrong >= counted * counted;
  }
  return 2 * wrong >= counted;
}

void CW_EXERCIS(ProgramState& state, int exercise) {
  run_exercise(state, exercise);
}
void CW_EXERCI_(ProgramState& state, int exercise) {
  run_exercise(state, exercise);
}

}  // namespace tavorin
