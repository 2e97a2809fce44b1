#pragma once
// A scripted student for the exercises: hears each character on the tone recorder and answers
// by a plan, answers the stop confirmation and dismisses the results table, which it reads
// before it goes.

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/timer_ticks.h"
#include "support/headless/headless_console.h"
#include "support/morse_listener.h"
#include "support/screen_dialogs.h"
#include "support/screen_view.h"

namespace tavorin::testing {

struct Answer {
  std::optional<int> key;     // nothing: no key within the answer time
  bool confirm_stop = false;  // after Esc: Sim, or Não
  Clock::Duration delay{0};   // how long after the end of the sound the key comes
};

// What the student does at question q (from 1) on hearing `code`.
using Plan = std::function<Answer(int question, int code)>;

// The key a student who knows the character presses: its first accepted key, small letter
// for a letter; `upper` takes the second (the capital) where there is one.
inline int key_for(int code, bool upper = false) {
  const std::string_view keys = find_morse(code)->lesson_keys;
  return static_cast<unsigned char>(upper && keys.size() > 1 ? keys[1] : keys[0]);
}

// Rows first..last of a screen as screen_text() gives it, each with its newline.
inline std::string screen_rows(const std::string& screen, int first, int last) {
  std::string rows;
  std::size_t at = 0;
  for (int row = 0; row <= last && at < screen.size(); ++row) {
    const std::size_t end = screen.find('\n', at);
    if (row >= first) {
      rows += screen.substr(at, end - at + 1);
    }
    at = end + 1;
  }
  return rows;
}

inline constexpr int kWrongKey = '#';  // no character accepts it

class ExerciseStudent {
 public:
  ExerciseStudent(HeadlessConsole& h, Plan plan) : h_(h), plan_(std::move(plan)) {
    h_.keys.set_responder([this] { return respond(); });
  }
  ~ExerciseStudent() { h_.keys.set_responder(nullptr); }

  // Question q's answer is already in the script (pressed at a given time).
  void answered_by_script(int question) { scripted_.insert(question); }

  std::optional<int> pause_key;  // pressed at once in every feedback pause
  int dismiss_key = key::kEnter;

  std::vector<int> heard;                  // the character of each question
  std::vector<Clock::Duration> sound_end;  // when each question's last tone ended
  std::vector<Clock::Duration> pause_reads;
  std::string first_screen;  // as the first answer was awaited
  // The feedback area, rows 9-16 and columns 9-66, as each pause and each answer wait began,
  // kept when watch_feedback is on.
  bool watch_feedback = false;
  std::vector<std::vector<std::string>> pause_feedback, answer_feedback;
  std::optional<Results> results;
  int confirmations = 0;

 private:
  std::optional<ScriptedKey> respond() {
    const View screen(h_);
    if (stop_question(screen)) {
      ++confirmations;
      return press(confirm_stop_ ? 'S' : 'N');
    }
    if (std::optional<Results> table = results_table(screen)) {
      results = std::move(table);
      return press(dismiss_key);
    }
    const std::vector<ToneRecord>& tones = h_.tones.tones();
    if (tones.size() > seen_tones_) {
      const std::vector<int> codes = heard_codes(std::span(tones).subspan(seen_tones_));
      seen_tones_ = tones.size();
      heard.insert(heard.end(), codes.begin(), codes.end());
      const ToneRecord& last = tones.back();
      sound_end.push_back(tick_start(last.start_tick + last.duration_ticks));
      if (first_screen.empty()) {
        first_screen = screen.screen_text();
      }
      if (watch_feedback) {
        answer_feedback.push_back(feedback_area(screen));
      }
      const int question = static_cast<int>(heard.size());
      if (!scripted_.contains(question)) {
        const Answer answer = plan_(question, heard.back());
        confirm_stop_ = answer.confirm_stop;
        if (!answer.key) {
          return std::nullopt;
        }
        return ScriptedKey{*answer.key, h_.clock.now() + answer.delay};
      }
    }
    pause_reads.push_back(h_.clock.now());
    if (watch_feedback) {
      pause_feedback.push_back(feedback_area(screen));
    }
    if (pause_key) {
      return press(*pause_key);
    }
    return std::nullopt;
  }

  static std::vector<std::string> feedback_area(const View& screen) {
    std::vector<std::string> rows;
    for (int row = 9; row <= 16; ++row) {
      rows.push_back(screen.text(row, 9, 66));
    }
    return rows;
  }

  static ScriptedKey press(int code) { return ScriptedKey{code, std::nullopt}; }

  HeadlessConsole& h_;
  Plan plan_;
  std::set<int> scripted_;
  std::size_t seen_tones_ = 0;
  bool confirm_stop_ = false;
};

// Plans.
inline Plan always_right() {
  return [](int, int code) { return Answer{key_for(code)}; };
}

// Questions 1..right right, then wrong, then ignored; then Esc with the stop confirmed.
inline Plan scored(int right, int wrong, int ignored = 0) {
  return [=](int question, int code) {
    if (question <= right) {
      return Answer{key_for(code)};
    }
    if (question <= right + wrong) {
      return Answer{kWrongKey};
    }
    if (question <= right + wrong + ignored) {
      return Answer{};
    }
    return Answer{key::kEsc, true};
  };
}

}  // namespace tavorin::testing
