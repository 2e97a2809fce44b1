#pragma once
// The progress kept in the page: the browser's IndexedDB, through web/progress_store.js
// (Module.progress). The page reads every answer before the program starts; an exercise is
// handed to the page whole and written there behind the program's back, and the answers of
// one under way are kept by the page too, for a tab closed in the middle.

#include <string>
#include <vector>

#include "platform/progress_store.h"

namespace tavorin {

class WebProgressStore final : public ProgressStore {
 public:
  WebProgressStore();

  // False where the browser keeps nothing (storage refused, a private window that has none).
  bool available() const { return available_; }

  void record(const RecordedExercise& exercise) override;
  void answered(const RecordedAnswer& answer) override;
  const ProgressSummary& summary() const override { return summary_; }
  std::vector<RecordedAnswer> answers() const override { return answers_; }

 private:
  bool available_ = false;
  std::vector<RecordedAnswer> answers_;
  ProgressSummary summary_;
};

// The browser's calendar: Date.now() and the local offset then.
class WebCalendar final : public Calendar {
 public:
  WallTime now() const override;
};

}  // namespace tavorin
