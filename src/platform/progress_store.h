#pragma once
// What the program keeps of the student's exercises from one run to the next, and where it
// keeps it: a database on the machine, the browser's storage in the page, or a test's list.
// The exercises hand over each run whole; the progress screen reads everything back.

#include <cstdint>
#include <map>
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
  WallTime when;          // when it was judged
  int exercise = 0;       // 1-13, or the lesson written twice for a composite one (22 ... 1313)
  int question = 0;       // 1 up to the exercise's count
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
  int counted = 0;        // counted questions: answers.size()
  int right_percent = 0;  // the three shares as the results table showed them
  int wrong_percent = 0;
  int ignored_percent = 0;
  std::string verdict;         // the table's bottom line, UTF-8
  bool stopped_early = false;  // a confirmed stop, or the program asked to end
  std::vector<RecordedAnswer> answers;
};

// What the reports need of every answer kept, whatever their number: a few rows per
// character and one per exercise, so that a report over years of practice is made at once.
// A store keeps it with the answers and brings it up to date with each exercise.
inline constexpr int kRecentOutcomes = 20;    // the last answers of a character that count
inline constexpr int kReactionBucketMs = 10;  // reaction times are counted to 10 ms

struct CharacterSummary {
  int answers = 0;
  int right = 0;
  // The outcomes of its last kRecentOutcomes answers, oldest first: 'c' right, 'e' wrong,
  // 'i' ignored.
  std::string recent;
  // Its right answers' reaction times: bucket (floor of ms / kReactionBucketMs) -> how many.
  std::map<int, int> reactions;
  friend bool operator==(const CharacterSummary&, const CharacterSummary&) = default;
};

struct ExerciseSummary {
  int exercise = 0;
  int counted = 0;
  int right = 0;
  WallTime last;  // when its last answer was given
  friend bool operator==(const ExerciseSummary&, const ExerciseSummary&) = default;
};

struct ProgressSummary {
  int answers = 0;
  std::map<std::string, CharacterSummary> characters;  // by RecordedAnswer::character
  std::vector<ExerciseSummary> exercises;              // those with answers, in the order recorded
  std::map<std::pair<std::string, std::string>, int> confusions;  // (sent, typed) -> times
  friend bool operator==(const ProgressSummary&, const ProgressSummary&) = default;

  // One exercise more, with its answers.
  void add(const RecordedExercise& exercise);
  // Answers that came without their exercise (imported): each exercise is told from the
  // next where the question numbers start again or the exercise changes.
  void add_answers(const std::vector<RecordedAnswer>& answers);

  // The character's outcome letter and reaction bucket, as kept above.
  static char outcome_letter(Judgement result);
  static int reaction_bucket(int reaction_ms);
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

  // What the reports need of every answer kept, this run's included.
  virtual const ProgressSummary& summary() const = 0;

  // Every answer kept, in the order recorded (each exercise's answers together, by question),
  // this run's included. Reads them all, from the disk if need be: for exports, not screens.
  virtual std::vector<RecordedAnswer> answers() const = 0;
};

}  // namespace tavorin
