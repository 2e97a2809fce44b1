#pragma once
// What sets one lesson apart from another: everything else in the lesson menu and the
// training loop is the same for all thirteen.

#include <string_view>

namespace tavorin {

struct ProgramState;

using ExerciseRoutine = void (*)(ProgramState& state, int exercise);

struct Lesson {
  int number;
  std::string_view prompt;   // menu item 1, "Nº Aula" padded to 14 characters
  std::string_view message;  // shown on the message row while item 1 is lit
  ExerciseRoutine exercise;  // called with `number` for item 2 and `composite` for item 3
  int composite;             // the lesson number written twice; 0: no item 3
  // Whether a stop confirmed during the last character leaves the lesson too, not only
  // the training.
  bool stop_on_last_ends_lesson;
  // Whether the Esc hint is written again for every character, not only the first.
  bool hint_every_character;
};

// Lessons 1-13; nullptr for any other number.
const Lesson* find_lesson(int number);

}  // namespace tavorin
