#pragma once
// What tells the 25 exercises apart; the procedure they run is one and the same.

#include <optional>
#include <span>
#include <string>

#include "morse/alphabets.h"

namespace tavorin {

// When the results table says "Precisa estudar mais" in place of "Tabela de Resultados".
enum class VerdictRule {
  kA,  // exercise 1: the wrong percentage is at least half the number of counted questions
  kB,  // every other one: at least half of the counted questions were answered wrong
};

struct ExerciseParameters {
  std::string title;         // the exercise window's title line
  std::string stop_caption;  // the activity the stop confirmation names
  int questions = 0;         // asked at most
  // The pool drawn from: the first n entries of an alphabet, codes and accepted keys
  // parallel. Views into the program's alphabets.
  std::span<const int> codes;
  std::span<const std::string> keys;
  VerdictRule rule = VerdictRule::kB;
};

// The parameters of exercise `exercise` (1-13, or the lesson number written twice, 22 to
// 1313), or nothing for any other number.
std::optional<ExerciseParameters> exercise_parameters(const Alphabets& alphabets, int exercise);

// A share as the results table shows it: count x 100 / counted rounded half up, right-aligned
// in three places ("  0", " 13", "100"); 0 when nothing was counted.
std::string percent_text(int count, int counted);
// The same share as a number, 0-100.
int percent(int count, int counted);

bool needs_more_study(VerdictRule rule, int wrong, int counted);

}  // namespace tavorin
