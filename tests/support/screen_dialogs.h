#pragma once
// The dialogs a scripted student meets over and over, recognised the way the student does: by
// their words where they stand on the screen. Each gives nothing when the screen shows
// something else, so a student asks them in turn to know what it is being asked.

#include <optional>
#include <string>

#include "support/screen_view.h"

namespace tavorin::testing {

// The stop question of a training or an exercise ("Deseja realmente terminar o
// TREINAMENTO?" on row 12, " Sim " at columns 35-39 and " Näo " at 45-49 of row 14): the
// activity it would stop ("TREINAMENTO").
std::optional<std::string> stop_question(const View& screen);

// The question that ends the program ("Deseja realmente terminar o TAVORIN?" on row 12,
// " Sim " at columns 32-36 and " Näo " at 42-46 of row 14).
bool exit_question(const View& screen);

// An exercise's results table, as its lines read.
struct Results {
  std::string right, wrong, ignored;  // rows 10, 12 and 14, columns 29-50
  std::string verdict;                // row 18, columns 30-49
};
std::optional<Results> results_table(const View& screen);

// A training waiting for Esc between two characters: the Letra window (title at columns 47-51
// of row 9) is up.
struct TrainingPoll {
  std::string message;  // the message row, row 23, columns 2-76
};
std::optional<TrainingPoll> training_poll(const View& screen);

// An exercise's window (its title on row 7), whether it asks a question or shows the results.
bool exercise_window(const View& screen);

}  // namespace tavorin::testing
