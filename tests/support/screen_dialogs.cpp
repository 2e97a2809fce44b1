/*
 * Recognises each dialog by comparing words at fixed cells of a View, and returns the part that
 * varies. The two confirmations share their wording and differ in where their prompts stand, so
 * the prompts are checked before the question is read.
 */
#include "support/screen_dialogs.h"

#include <string_view>

namespace tavorin::testing {
namespace {

constexpr std::string_view kQuestion = "Deseja realmente terminar o ";

// The question of either confirmation, centred on row 12: what follows its first words, up to
// its question mark.
std::optional<std::string> confirmation_of(const View& screen) {
  const std::string& row = screen.rows[12];
  const std::size_t start = row.find(kQuestion);
  if (start == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t what = start + kQuestion.size();
  const std::size_t mark = row.find('?', what);
  // For "Deseja realmente terminar o TAVORIN?" the result is "TAVORIN"; a missing question mark,
  // or nothing before it, counts as no question.
  if (mark == std::string::npos || mark == what) {
    return std::nullopt;
  }
  return row.substr(what, mark - what);
}

bool prompts_at(const View& screen, int sim_column, int nao_column) {
  // Last columns are inclusive, so + 4 spans the five cells of " Sim ".
  return screen.text(14, sim_column, sim_column + 4) == " Sim " &&
         screen.text(14, nao_column, nao_column + 4) == " Näo ";
}

}  // namespace

std::optional<std::string> stop_question(const View& screen) {
  if (!prompts_at(screen, 35, 45)) {
    return std::nullopt;
  }
  return confirmation_of(screen);
}

bool exit_question(const View& screen) {
  // An empty optional never equals the text, so a missing question gives false.
  return prompts_at(screen, 32, 42) && confirmation_of(screen) == "TAVORIN";
}

std::optional<Results> results_table(const View& screen) {
  // Both verdicts are 20 characters long and fill columns 30 to 49 exactly, so no trimming is
  // needed.
  const std::string verdict = screen.text(18, 30, 49);
  if (verdict != "Tabela de Resultados" && verdict != "Precisa estudar mais") {
    return std::nullopt;
  }
  return Results{screen.text(10, 29, 50), screen.text(12, 29, 50), screen.text(14, 29, 50),
                 verdict};
}

std::optional<TrainingPoll> training_poll(const View& screen) {
  if (screen.text(9, 47, 51) != "Letra") {
    return std::nullopt;
  }
  return TrainingPoll{screen.text(23, 2, 76)};
}

bool exercise_window(const View& screen) {
  return screen.rows[7].find("Exercicio") != std::string::npos;
}

}  // namespace tavorin::testing
