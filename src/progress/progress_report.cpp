/*
 * Turns recorded answers into figures and text, and moves the answers out to CSV and back. A
 * ProgressSummary goes into make_report, which works out lessons, characters, confusions and
 * advice; the text functions only read the finished ProgressReport, so their order does not
 * matter. The CSV path is separate: answers_csv writes a row per RecordedAnswer through iso_time,
 * and parse_answers_csv reads it back through csv_records and parse_iso_time. Both sides share the
 * header, the judgement words and the column order, so a change on one side needs the same change
 * on the other.
 */
#include "progress/progress_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

#include "exercises/answer_labels.h"
#include "morse/alphabets.h"

namespace tavorin {
namespace {

// Compared in full on import: renaming, adding or moving a column makes files exported before the
// change unreadable.
constexpr std::string_view kCsvHeader =
    "quando,exercicio,questao,caractere,tecla,resultado,reacao_ms,velocidade,tonalidade";

// parse_answers_csv matches these words letter for letter. kIgnored shares the final return with a
// value outside the enumerators.
std::string_view judgement_name(Judgement judgement) {
  switch (judgement) {
    case Judgement::kRight:
      return "certo";
    case Judgement::kWrong:
      return "errado";
    case Judgement::kIgnored:
      break;
  }
  return "ignorada";
}

// The 44 characters in the order the lessons teach them (the table's own order puts "," and
// "?" of lesson 11 before "-" and "/" of lesson 10).
std::vector<const MorseCharacter*> lesson_order() {
  std::vector<const MorseCharacter*> order;
  for (const MorseCharacter& character : morse_table()) {
    order.push_back(&character);
  }
  // The sort must be stable to keep the table's order within a lesson; that order also settles
  // ties between confusions and the places of the cells on the screen.
  std::stable_sort(
      order.begin(), order.end(),
      [](const MorseCharacter* a, const MorseCharacter* b) { return a->lesson < b->lesson; });
  return order;
}

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last, where it shifts no month. 1970-01-01 gives y = 1969, era 4, yoe 369, doy 306
  // and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is first moved down by 399: year -1 gives
  // era -1 and yoe 399, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31,
  // 61, 92 and so on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes days_from_civil with the same March-based years; the last line moves January and February
// back into their calendar year.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days already passed, so that the last day of an era does not
  // spill into a 401st year: doe 146096 gives (146096 - 100 + 4 - 1) / 365 = 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Rounds down where plain division rounds toward zero: -1 ms falls on day -1, not day 0, which
// keeps the time of day in iso_time from going negative before 1970.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - static_cast<std::int64_t>((a % b != 0) && ((a < 0) != (b < 0)));
}

// The whole text must be the number: "", " 5" and "12x" fail, and so does a value too large for
// int. A leading minus is accepted, a leading plus is not.
bool parse_int(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The comma is itself one of the characters taught, so it has to go out in quotes or it would
// split its row. A quote inside a quoted field is doubled, which csv_records undoes.
void append_csv_field(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

// The records of an RFC 4180 text: fields split at commas outside quotes, records at line
// ends (CRLF or a bare LF, as spreadsheets write either). Nothing for an unclosed quote.
std::optional<std::vector<std::vector<std::string>>> csv_records(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  bool quoted = false;
  // Tells a begun record from a blank line: "a," still gets its empty last field, while an empty
  // line adds no record.
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      // A moved-from string has an unspecified value, so it is cleared before the next field is
      // gathered.
      field.clear();
      any = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      if (any || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
      }
      field.clear();
      record.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  if (quoted) {
    return std::nullopt;
  }
  // The last record may come without a line end; it is added here.
  if (any || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
  }
  return records;
}

std::string lesson_ordinal(int lesson) {
  return std::to_string(lesson) + "ª";
}

// Cuts at fixed positions, so it depends on the layout of iso_time with a four-digit year; the
// example becomes "25/12/2026 21:05".
std::string local_date_time(WallTime when) {
  const std::string iso = iso_time(when);  // 2026-12-25T21:05:03.120-03:00
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " +
         iso.substr(11, 5);
}

}  // namespace

// Adding half the divisor rounds without floating point: 1 of 8 is (200 + 8) / 16 = 13. No answers
// also gives 0, so a caller that must tell this from all wrong has to look at answers.
int CharacterProgress::percent() const {
  return answers > 0 ? (200 * right + answers) / (2 * answers) : 0;
}

// The band can differ from the percentage shown: 43 of 48 prints as 90 %, but 4300 < 4320 makes it
// kFair.
ShareBand share_band(const CharacterProgress& character) {
  if (character.answers == 0) {
    return ShareBand::kNone;
  }
  // Compared unrounded: 89.6 % is not yet 90 %.
  if (100 * character.right >= 90 * character.answers) {
    return ShareBand::kGood;
  }
  if (100 * character.right >= 70 * character.answers) {
    return ShareBand::kFair;
  }
  return ShareBand::kPoor;
}

// A composite exercise has its lesson's number written twice: 2 gives 22, 13 gives 1313. Number 11
// is taken by the first test as lesson 11, so the search for doubled numbers starts at 2.
int exercise_lesson(int exercise) {
  if (exercise >= 1 && exercise <= kLessons) {
    return exercise;
  }
  for (int lesson = 2; lesson <= kLessons; ++lesson) {
    if (exercise == std::stoi(std::to_string(lesson) + std::to_string(lesson))) {
      return lesson;
    }
  }
  return 0;
}

// The characters are built before the confusions and the advice, because the confusions are
// filtered and ordered through index and the advice reads kept.
ProgressReport make_report(const ProgressSummary& summary) {
  ProgressReport report;
  report.answers = summary.answers;
  report.exercises = static_cast<int>(summary.exercises.size());
  // Each lesson gets its entry even when never practised, so lesson n can be found at n - 1.
  for (int lesson = 1; lesson <= kLessons; ++lesson) {
    report.lessons.push_back(LessonProgress{lesson, 0, 0, 0, {}});
  }
  for (const ExerciseSummary& run : summary.exercises) {
    const int lesson = exercise_lesson(run.exercise);
    // Without this a run with nothing counted would divide by zero, and an exercise of no lesson
    // would index before the first entry. Such runs still count in report.exercises.
    if (lesson == 0 || run.counted == 0) {
      continue;
    }
    LessonProgress& progress = report.lessons[static_cast<std::size_t>(lesson - 1)];
    const int share = (200 * run.right + run.counted) / (2 * run.counted);
    ++progress.exercises;
    // Overwritten by each run of the lesson, so what remains is the last one in the order of
    // summary.exercises.
    progress.last_percent = share;
    progress.best_percent = std::max(progress.best_percent, share);
    progress.last_when = run.last;
  }

  std::map<std::string, std::size_t> index;
  // Entry i belongs to report.characters[i] and is null for a character the summary does not have.
  // The pointers lead into summary, so they must not outlive this call.
  std::vector<const CharacterSummary*> kept;
  for (const MorseCharacter* character : lesson_order()) {
    CharacterProgress progress;
    progress.character = character_label(character->code);
    progress.lesson = character->lesson;
    const auto found = summary.characters.find(progress.character);
    const CharacterSummary* seen = found != summary.characters.end() ? &found->second : nullptr;
    if (seen != nullptr) {
      progress.answers = seen->answers;
      progress.right = seen->right;
      // The lower median: the middle one of an odd count, the first of the two middle ones of
      // an even count; to the bucket's 10 ms.
      int total = 0;
      for (const auto& [bucket, times] : seen->reactions) {
        total += times;
      }
      // Counts how many reactions lie below the median, then walks the buckets from the fastest.
      // With counts 1, 2, 1 the total is 4 and below is 1: the first bucket uses it up and the
      // second one holds the median. Without reactions the loop does not run and the median stays
      // unset.
      int below = (total - 1) / 2;
      for (const auto& [bucket, times] : seen->reactions) {
        if (below < times) {
          progress.median_reaction_ms = bucket * kReactionBucketMs;
          break;
        }
        below -= times;
      }
    }
    index[progress.character] = report.characters.size();
    kept.push_back(seen);
    report.characters.push_back(std::move(progress));
  }

  for (const auto& [pair, times] : summary.confusions) {
    // Keeps only confusions whose sent character is in the lessons, so index[...] in the sort
    // below finds its key and never inserts one.
    if (index.contains(pair.first)) {
      report.confusions.push_back(Confusion{pair.first, pair.second, times});
    }
  }
  std::stable_sort(report.confusions.begin(), report.confusions.end(),
                   [&index](const Confusion& a, const Confusion& b) {
                     if (a.times != b.times) {
                       return a.times > b.times;
                     }
                     return index[a.sent] < index[b.sent];
                   });

  report.advised_lesson = 0;
  // The outer loop stops at the first lesson with a character not learnt, but the inner loop runs
  // on so that not_learnt gets all of that lesson's. When none is found, advised_lesson stays 0.
  for (int lesson = 1; lesson <= kLessons && report.advised_lesson == 0; ++lesson) {
    for (std::size_t i = 0; i < report.characters.size(); ++i) {
      if (report.characters[i].lesson != lesson) {
        continue;
      }
      const std::string recent = kept[i] != nullptr ? kept[i]->recent : "";
      const auto right = std::count(recent.begin(), recent.end(), 'c');
      // A character with too few answers is not learnt even if all of them are right; each 'c' in
      // recent is a right answer.
      const bool learnt = recent.size() >= static_cast<std::size_t>(kLearntAnswers) &&
                          100 * right >= kLearntPercent * kLearntAnswers;
      if (!learnt) {
        report.advised_lesson = lesson;
        report.not_learnt.push_back(report.characters[i].character);
      }
    }
  }
  return report;
}

ProgressReport make_report(const std::vector<RecordedAnswer>& answers) {
  ProgressSummary summary;
  summary.add_answers(answers);
  return make_report(summary);
}

std::string advice_text(const ProgressReport& report) {
  if (report.advised_lesson == 0) {
    return "Todas as aulas aprendidas: pratique os exercícios compostos.";
  }
  std::string line = "Estude a " + lesson_ordinal(report.advised_lesson) + " aula";
  // Before the first answer the whole lesson is still to be learnt, so the list of characters is
  // left out.
  if (report.answers == 0) {
    return line + ".";
  }
  line += " (falta";
  for (const std::string& character : report.not_learnt) {
    line += " " + character;
  }
  return line + ").";
}

std::string totals_text(const ProgressReport& report) {
  const auto counted = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return counted(report.answers, "resposta", "respostas") + " em " +
         counted(report.exercises, "exercício", "exercícios");
}

std::string report_text(const ProgressReport& report) {
  std::string out;
  char line[160];
  if (report.answers == 0) {
    return "Nenhum exercício registrado ainda.\n" + advice_text(report) + "\n";
  }
  out += "Progresso: " + totals_text(report) + "\n\n";
  out += "Aula  Exercícios  Último  Melhor  Quando\n";
  for (const LessonProgress& lesson : report.lessons) {
    if (lesson.exercises == 0) {
      continue;
    }
    std::snprintf(line, sizeof line, "%3dª  %10d  %4d %%  %4d %%  %s\n", lesson.lesson,
                  lesson.exercises, lesson.last_percent, lesson.best_percent,
                  local_date_time(lesson.last_when).c_str());
    out += line;
  }
  out += "\nCaractere  Respostas  Certas  Reação mediana\n";
  for (const CharacterProgress& character : report.characters) {
    if (character.answers == 0) {
      continue;
    }
    std::string reaction = "-";
    if (character.median_reaction_ms) {
      reaction = std::to_string(*character.median_reaction_ms) + " ms";
    }
    // The character may take two bytes (ç): pad by what it shows, one column.
    std::snprintf(line, sizeof line, "%s          %9d  %4d %%  %14s\n", character.character.c_str(),
                  character.answers, character.percent(), reaction.c_str());
    out += line;
  }
  if (!report.confusions.empty()) {
    out += "\nConfusões mais frequentes (enviado → teclado):\n";
    std::string row;
    int shown = 0;
    for (const Confusion& confusion : report.confusions) {
      if (shown == 10) {
        break;
      }
      std::string item = confusion.sent + " → " +
                         (confusion.typed.empty() ? "?" : confusion.typed) + "  " +
                         std::to_string(confusion.times) + "×";
      // size() counts UTF-8 bytes, and the arrow and the times sign take more than one, so a
      // joined row may end short of 78 columns but does not pass them.
      if (!row.empty() && row.size() + item.size() + 4 > 78) {
        out += row + "\n";
        row.clear();
      }
      row += (row.empty() ? "  " : "    ") + item;
      ++shown;
    }
    out += row + "\n";
  }
  out += "\n" + advice_text(report) + "\n";
  return out;
}

// Shifts the moment to local time before splitting it into day and time. unix_ms 0 with offset
// -180 is -10,800,000 ms: day -1 and 75,600,000 ms into it, so 1969-12-31T21:00:00.000-03:00.
std::string iso_time(WallTime when) {
  const std::int64_t local_ms =
      when.unix_ms + static_cast<std::int64_t>(when.utc_offset_minutes) * 60'000;
  const std::int64_t days = floor_div(local_ms, 86'400'000);
  const std::int64_t in_day = local_ms - days * 86'400'000;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  civil_from_days(days, year, month, day);
  const int offset = std::abs(when.utc_offset_minutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%03d%c%02d:%02d",
                static_cast<long long>(year), month, day, static_cast<int>(in_day / 3'600'000),
                static_cast<int>(in_day / 60'000 % 60), static_cast<int>(in_day / 1000 % 60),
                static_cast<int>(in_day % 1000), when.utc_offset_minutes < 0 ? '-' : '+',
                offset / 60, offset % 60);
  return text;
}

std::optional<WallTime> parse_iso_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS[.mmm](Z|+HH:MM|-HH:MM)
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The length is tested first because the fixed positions after it are read without another
  // check; 20 is the shortest form, without a fraction and with Z.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || !parse_int(text.substr(0, 4), year) ||
      !parse_int(text.substr(5, 2), month) || !parse_int(text.substr(8, 2), day) ||
      !parse_int(text.substr(11, 2), hour) || !parse_int(text.substr(14, 2), minute) ||
      !parse_int(text.substr(17, 2), second)) {
    return std::nullopt;
  }
  std::size_t at = 19;
  if (text[at] == '.') {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    std::string digits(text.substr(at + 1, end - at - 1));
    if (digits.empty()) {
      return std::nullopt;
    }
    // Pads or cuts the fraction to milliseconds: ".5" becomes 500 and ".1239" becomes 123.
    digits.resize(3, '0');
    parse_int(digits, millis);
    at = end;
  }
  int offset = 0;
  const std::string_view zone = text.substr(at);
  if (zone != "Z") {
    int oh = 0, om = 0;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
        !parse_int(zone.substr(1, 2), oh) || !parse_int(zone.substr(4, 2), om)) {
      return std::nullopt;
    }
    offset = (zone[0] == '-' ? -1 : 1) * (oh * 60 + om);
  }
  // Second 60 is let through for a leap second; the sum below carries it into the next minute.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
    return std::nullopt;
  }
  const std::int64_t days =
      days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t local_ms = ((days * 24 + hour) * 60 + minute) * 60'000 +
                                static_cast<std::int64_t>(second) * 1000 + millis;
  // The offset is taken off to reach UTC and kept beside it, so that iso_time can give back the
  // same local time.
  return WallTime{local_ms - static_cast<std::int64_t>(offset) * 60'000, offset};
}

std::string answers_csv(const std::vector<RecordedAnswer>& answers) {
  std::string out(kCsvHeader);
  out += "\r\n";
  out.reserve(answers.size() * 64);
  for (const RecordedAnswer& a : answers) {
    out += iso_time(a.when);
    out += ',';
    out += std::to_string(a.exercise);
    out += ',';
    out += std::to_string(a.question);
    out += ',';
    append_csv_field(out, a.character);
    out += ',';
    append_csv_field(out, a.key);
    out += ',';
    out += judgement_name(a.result);
    out += ',';
    // An empty field stands for no reaction time, which the import keeps apart from a time of 0.
    if (a.reaction_ms) {
      out += std::to_string(*a.reaction_ms);
    }
    out += ',';
    out += std::to_string(a.speed_wpm);
    out += ',';
    out += std::to_string(a.pitch_hz);
    out += "\r\n";
  }
  return out;
}

// All or nothing: a single row that does not read refuses the whole text, so a caller never
// receives part of it. A header without rows gives an empty list, not a failure.
std::optional<std::vector<RecordedAnswer>> parse_answers_csv(std::string_view csv) {
  if (csv.starts_with("\xEF\xBB\xBF")) {  // a spreadsheet's byte order mark
    csv.remove_prefix(3);
  }
  const auto records = csv_records(csv);
  if (!records || records->empty()) {
    return std::nullopt;
  }
  // Compared after csv_records has taken the quotes off, so a header whose names were quoted by a
  // spreadsheet still matches.
  std::string header;
  for (const std::string& field : records->front()) {
    header += (header.empty() ? "" : ",") + field;
  }
  if (header != kCsvHeader) {
    return std::nullopt;
  }
  std::vector<RecordedAnswer> answers;
  for (std::size_t i = 1; i < records->size(); ++i) {
    const std::vector<std::string>& f = (*records)[i];
    if (f.size() != 9) {
      return std::nullopt;
    }
    RecordedAnswer a;
    const std::optional<WallTime> when = parse_iso_time(f[0]);
    if (!when || !parse_int(f[1], a.exercise) || !parse_int(f[2], a.question) ||
        !parse_int(f[7], a.speed_wpm) || !parse_int(f[8], a.pitch_hz)) {
      return std::nullopt;
    }
    a.when = *when;
    a.character = f[3];
    a.key = f[4];
    if (f[5] == "certo") {
      a.result = Judgement::kRight;
    } else if (f[5] == "errado") {
      a.result = Judgement::kWrong;
    } else if (f[5] == "ignorada") {
      a.result = Judgement::kIgnored;
    } else {
      return std::nullopt;
    }
    if (!f[6].empty()) {
      int reaction = 0;
      if (!parse_int(f[6], reaction)) {
        return std::nullopt;
      }
      a.reaction_ms = reaction;
    }
    answers.push_back(std::move(a));
  }
  return answers;
}

// The offset takes no part, so the same instant written in another time zone still matches; nor do
// the key and the result.
bool same_answer(const RecordedAnswer& a, const RecordedAnswer& b) {
  return a.when.unix_ms == b.when.unix_ms && a.exercise == b.exercise && a.question == b.question;
}

}  // namespace tavorin
