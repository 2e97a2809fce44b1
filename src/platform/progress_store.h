#pragma once
// What the program keeps of the student's exercises from one run to the next, and where it
// keeps it: a database on the machine, the browser's storage in the page, or a test's list.
// The exercises hand over each run whole; the progress screen reads everything back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavorin {

// A moment on the calendar: milliseconds since 1970-01-01 00:00 UTC, and the offset of the
// local time then, so that a report can say the hour the student saw on her clock.
struct WallTime {
  std::int64_t unix_ms = 0;
  int utc_offset_minutes = 0;
  friend bool operator==(const WallTime&, const WallTime&) = default;
};

// The calendar, beside the program's Clock (which only measures intervals).
class Calendar {
 public:
  virtual ~Calendar() = default;
  virtual WallTime now() const = 0;
};

enum class Judgement { kRight, kWrong, kIgnored };  // certo, errado, ignorada

// One counted question.
struct RecordedAnswer {
  WallTime when;  // when it was judged
  int exercise = 0;  // 1-13, or the lesson written twice for a composite one (22 ... 1313)
  int question = 0;  // 1 up to the exercise's count
  std::string character;  // what sounded, in UTF-8 as training shows it in small letters
  std::string key;        // the key pressed, UTF-8 or a key's name ("Enter"); empty for none
  Judgement result = Judgement::kIgnored;
  // From the end of the character's last element to the key, negative for a key typed while
  // it still sounded; nothing when no key was pressed.
  std::optional<int> reaction_ms;
  int speed_wpm = 8;
  int pitch_hz = 1000;
  friend bool operator==(const RecordedAnswer&, const RecordedAnswer&) = default;
};

// One exercise from its window to its results table (or the stop the student confirmed).
struct RecordedExercise {
  WallTime start;
  WallTime end;
  int exercise = 0;
  int counted = 0;  // counted questions: answers.size()
  int right_percent = 0;  // the three shares as the results table showed them
  int wrong_percent = 0;
  int ignored_percent = 0;
  std::string verdict;  // the table's bottom line, UTF-8
  bool stopped_early = false;  // a confirmed stop, or the program asked to end
  std::vector<RecordedAnswer> answers;
};

// Where the records go. record() never waits for a disk or a lock: a store that writes slowly
// does so behind the program's back, so no tone, key or screen is held up.
class ProgressStore {
 public:
  virtual ~ProgressStore() = default;

  // Keeps the exercise and its answers, together or not at all.
  virtual void record(const RecordedExercise& exercise) = 0;

  // Each answer as it is given, before record() gets its exercise: for a store that can lose
  // the program without any warning (a browser tab closed), to keep what it can.
  virtual void answered(const RecordedAnswer& /*answer*/) {}

  // Every answer kept, in the order recorded (each exercise's answers together, by question),
  // including those of this run.
  virtual const std::vector<RecordedAnswer>& answers() const = 0;
};

}  // namespace tavorin
