/*
 * Folds answers into running totals, so reports need not reread every answer. A whole exercise
 * goes straight into the summary, while a loose list of answers is first cut into runs that take
 * the same path.
 */
#include "platform/progress_store.h"

namespace tavorin {

char ProgressSummary::outcome_letter(Judgement result) {
  switch (result) {
    case Judgement::kRight:
      return 'c';
    case Judgement::kWrong:
      return 'e';
    case Judgement::kIgnored:
      break;
  }
  return 'i';
}

int ProgressSummary::reaction_bucket(int reaction_ms) {
  // Floor, also below zero: -1 ms is in the bucket of -10 ... -1.
  return reaction_ms >= 0 ? reaction_ms / kReactionBucketMs
                          : -((-reaction_ms + kReactionBucketMs - 1) / kReactionBucketMs);
}

// An exercise without answers leaves no trace, not even a row in the exercise list.
void ProgressSummary::add(const RecordedExercise& exercise) {
  if (exercise.answers.empty()) {
    return;
  }
  ExerciseSummary run;
  run.exercise = exercise.exercise;
  for (const RecordedAnswer& answer : exercise.answers) {
    ++answers;
    ++run.counted;
    CharacterSummary& character = characters[answer.character];
    ++character.answers;
    character.recent += outcome_letter(answer.result);
    // Only the newest outcomes stay; the oldest letters are dropped from the front.
    if (character.recent.size() > static_cast<std::size_t>(kRecentOutcomes)) {
      character.recent.erase(0, character.recent.size() - kRecentOutcomes);
    }
    if (answer.result == Judgement::kRight) {
      ++run.right;
      ++character.right;
      if (answer.reaction_ms) {
        ++character.reactions[reaction_bucket(*answer.reaction_ms)];
      }
    } else if (answer.result == Judgement::kWrong) {
      ++confusions[{answer.character, answer.key}];
    }
    // Overwritten on each pass, so it ends as the time of the final answer.
    run.last = answer.when;
  }
  exercises.push_back(run);
}

void ProgressSummary::add_answers(const std::vector<RecordedAnswer>& list) {
  RecordedExercise run;
  for (const RecordedAnswer& answer : list) {
    // A run continues only while the exercise stays the same and the question rises by exactly
    // one: questions 1, 2, 3, 1, 2 make runs of three and two.
    if (!run.answers.empty() &&
        (answer.exercise != run.exercise || answer.question != run.answers.back().question + 1)) {
      add(run);
      run.answers.clear();
    }
    run.exercise = answer.exercise;
    run.answers.push_back(answer);
  }
  // The last run has no successor to close it; for an empty list this call does nothing.
  add(run);
}

}  // namespace tavorin
