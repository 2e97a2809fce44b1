#pragma once
// What the recorded answers say: per lesson, per character, the confusions and the lesson to
// study next; and the answers as CSV, out and back in. Plain functions of the answers, so
// that the screen, `--progresso` and the page all say the same.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/progress_store.h"

namespace tavorin {

struct LessonProgress {
  int lesson = 0;
  int exercises = 0;     // runs of its exercise and its composite exercise
  int last_percent = 0;  // share right of the latest of them
  int best_percent = 0;
  WallTime last_when;  // when the latest ended
};

struct CharacterProgress {
  std::string character;  // as recorded ("a", "ç")
  int lesson = 0;
  int answers = 0;
  int right = 0;
  std::optional<int> median_reaction_ms;  // over its right answers, to 10 ms
  int percent() const;                    // share right, rounded half up
};

struct Confusion {
  std::string sent;
  std::string typed;
  int times = 0;
};

// A character is learnt when it has at least kLearntAnswers answers and at least kLearntPercent
// of its last kLearntAnswers are right; a lesson when all its characters are. The lesson to
// study is the first one not learnt.
inline constexpr int kLearntAnswers = kRecentOutcomes;
inline constexpr int kLearntPercent = 90;

struct ProgressReport {
  int answers = 0;
  int exercises = 0;
  std::vector<LessonProgress> lessons;        // 1-13, each lesson once
  std::vector<CharacterProgress> characters;  // the 44, in lesson order
  std::vector<Confusion> confusions;          // most frequent first
  int advised_lesson = 1;                     // 0 when every lesson is learnt
  std::vector<std::string> not_learnt;        // the advised lesson's characters not learnt yet
};

ProgressReport make_report(const ProgressSummary& summary);
// The same of answers alone, told into their exercises as ProgressSummary::add_answers does.
ProgressReport make_report(const std::vector<RecordedAnswer>& answers);

// The share's colour on the progress screen: 90 % and more, 70-89 %, below, no answers.
enum class ShareBand { kGood, kFair, kPoor, kNone };
ShareBand share_band(const CharacterProgress& character);

// The lesson of an exercise number (1-13, 22 ... 1313), 0 for none.
int exercise_lesson(int exercise);

// The advice line, UTF-8.
std::string advice_text(const ProgressReport& report);

// "5 respostas em 1 exercício": how much the report stands on (UTF-8), in the singular where
// there is one.
std::string totals_text(const ProgressReport& report);

// The whole report as plain UTF-8 lines of at most 80 columns, for `tavorin --progresso`.
std::string report_text(const ProgressReport& report);

// "2026-12-25T21:05:03.120-03:00": the local time the answer was given, with its offset.
std::string iso_time(WallTime when);
std::optional<WallTime> parse_iso_time(std::string_view text);

// Every answer as CSV (RFC 4180: CRLF line ends, fields quoted where they must be), under a
// header row: quando, exercicio, questao, caractere, tecla, resultado, reacao_ms, velocidade,
// tonalidade.
std::string answers_csv(const std::vector<RecordedAnswer>& answers);

// The answers of such a file, or nothing when it is not one (the header differs, a row does
// not read).
std::optional<std::vector<RecordedAnswer>> parse_answers_csv(std::string_view csv);

// Whether two records are the same answer (the same moment, exercise and question): an
// answer imported twice is kept once.
bool same_answer(const RecordedAnswer& a, const RecordedAnswer& b);

}  // namespace tavorin
