/*
 * Keeps the recorded answers and their summary in memory and passes new ones to the page as
 * tab-separated lines. The constructor rebuilds both from the text the page has loaded, so that
 * text must be ready before the store is made. After that, record() adds a finished exercise to
 * memory and then to the page, while answered() only notifies the page. Where the page has no
 * storage, the memory side still works.
 */
#include "backends/web/web_progress_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

namespace tavorin {
namespace {

// The page's side of these calls is web/progress_store.js (Module.progress).
EM_JS(int, progress_available, (),
      { return Module.progress && Module.progress.available() ? 1 : 0; });
// The caller owns the returned buffer and must free() it. The extra byte holds the closing NUL,
// and without Module.progress the text is empty.
EM_JS(char*, progress_loaded_text, (), {
  const text = Module.progress ? Module.progress.loadedText() : "";
  const bytes = lengthBytesUTF8(text) + 1;
  const out = _malloc(bytes);
  stringToUTF8(text, out, bytes);
  return out;
});
// Unlike the calls above, this and the next use Module.progress unchecked, so call them only when
// available_ is true.
EM_JS(void, progress_record, (const char* text), { Module.progress.record(UTF8ToString(text)); });
EM_JS(void, progress_note_answer, (const char* text),
      { Module.progress.noteAnswer(UTF8ToString(text)); });
EM_JS(double, calendar_now_ms, (), { return Date.now(); });
// JavaScript gives UTC minus local time, hence the sign change: two hours ahead of UTC is -120
// there and 120 here.
EM_JS(int, calendar_offset_minutes, (double ms), { return -new Date(ms).getTimezoneOffset(); });

// Empty parts are kept, so fields hold their positions: "5\t\t7" gives "5", "" and "7". The parts
// are views into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) {
      return parts;
    }
    at = end + 1;
  }
}

// Copied because strtoll needs a closing NUL, which a view lacks; text without a number gives 0.
long long number(std::string_view text) {
  return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

// The text fields never hold a tab or a line end: typed keys that would are named ("<Tab>").
std::string answer_line(const RecordedAnswer& a) {
  // The constructor reads these ten fields back by position, so change both together.
  std::string line = std::to_string(a.when.unix_ms) + '\t' +
                     std::to_string(a.when.utc_offset_minutes) + '\t' + std::to_string(a.exercise) +
                     '\t' + std::to_string(a.question) + '\t' + a.character + '\t' + a.key + '\t' +
                     std::to_string(static_cast<int>(a.result)) + '\t';
  // No reaction time leaves the field empty, which keeps it distinct from 0 ms.
  if (a.reaction_ms) {
    line += std::to_string(*a.reaction_ms);
  }
  return line + '\t' + std::to_string(a.speed_wpm) + '\t' + std::to_string(a.pitch_hz);
}

}  // namespace

WebProgressStore::WebProgressStore() {
  available_ = progress_available() != 0;
  char* text = progress_loaded_text();
  for (const std::string_view line : split(text, '\n')) {
    const std::vector<std::string_view> f = split(line, '\t');
    if (f.size() != 10) {
      continue;
    }
    RecordedAnswer& a = answers_.emplace_back();
    a.when = WallTime{number(f[0]), static_cast<int>(number(f[1]))};
    a.exercise = static_cast<int>(number(f[2]));
    a.question = static_cast<int>(number(f[3]));
    a.character = std::string(f[4]);
    a.key = std::string(f[5]);
    const long long result = number(f[6]);
    a.result =
        result == 0 ? Judgement::kRight : (result == 1 ? Judgement::kWrong : Judgement::kIgnored);
    if (!f[7].empty()) {
      a.reaction_ms = static_cast<int>(number(f[7]));
    }
    a.speed_wpm = static_cast<int>(number(f[8]));
    a.pitch_hz = static_cast<int>(number(f[9]));
  }
  // Safe to release only here: the lines and fields above are views into this buffer, while the
  // answers hold copies.
  std::free(text);
  summary_.add_answers(answers_);
}

void WebProgressStore::record(const RecordedExercise& e) {
  answers_.insert(answers_.end(), e.answers.begin(), e.answers.end());
  summary_.add(e);
  if (!available_) {
    return;
  }
  // One line for the exercise, then one for each answer: two answers make three lines.
  std::string text = std::to_string(e.start.unix_ms) + '\t' + std::to_string(e.end.unix_ms) + '\t' +
                     std::to_string(e.start.utc_offset_minutes) + '\t' +
                     std::to_string(e.exercise) + '\t' + std::to_string(e.counted) + '\t' +
                     std::to_string(e.right_percent) + '\t' + std::to_string(e.wrong_percent) +
                     '\t' + std::to_string(e.ignored_percent) + '\t' + e.verdict + '\t' +
                     (e.stopped_early ? "1" : "0");
  for (const RecordedAnswer& a : e.answers) {
    text += '\n' + answer_line(a);
  }
  progress_record(text.c_str());
}

void WebProgressStore::answered(const RecordedAnswer& answer) {
  if (available_) {
    progress_note_answer(answer_line(answer).c_str());
  }
}

WallTime WebCalendar::now() const {
  // One reading serves both values, so the offset is the one in force at that very instant.
  const double ms = calendar_now_ms();
  return WallTime{static_cast<std::int64_t>(ms), calendar_offset_minutes(ms)};
}

}  // namespace tavorin
