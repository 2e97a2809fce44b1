#pragma once
// The test bench for the lesson screens: the program state on a headless console set up as
// start-up leaves it, and a scripted student who walks through the lesson screens, answering
// whatever each one asks.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "program/program_state.h"
#include "shell/main_screen.h"
#include "support/headless/headless_console.h"
#include "support/screen_dialogs.h"
#include "support/screen_view.h"

namespace tavorin::testing {

// The main screen with the console settings of start-up, as a lesson finds it.
struct MainScreen {
  MainScreen() {
    h.console.set_key_handler(key::kF1, [] {});
    h.console.set_cursor(CursorShape::kOff);
    h.console.set_message_row(23, true);
    h.console.set_menu_wrap(true);
    draw_main_screen(state);
  }
  HeadlessConsole h;
  ProgramState state{h.console};
};

// Answers every key read the script has no key for, by what the screen shows:
// - the stop question of training: `stop_answer`;
// - a training poll (the Letra window is up): Esc at poll number `esc_at_poll` (counted from
//   0 over the whole run), no key otherwise;
// - an exercise window: Enter, which answers its questions and dismisses its results;
// - anything else (the lesson menu, the count field): the next of `keys`, or none left.
class LessonStudent {
 public:
  explicit LessonStudent(HeadlessConsole& h) : h_(h) {
    h.keys.set_responder([this]() -> std::optional<ScriptedKey> {
      if (const std::optional<int> key = answer()) {
        return ScriptedKey{*key, std::nullopt};
      }
      return std::nullopt;
    });
  }

  std::deque<int> keys;
  std::optional<int> esc_at_poll;
  int stop_answer = 'S';

  // What the message row (row 23, columns 2-76) showed at each training poll.
  std::vector<std::string> poll_messages;
  // The screen, and the clock, each time one of `keys` was taken.
  std::vector<View> key_views;
  std::vector<Clock::Duration> key_times;
  // The screen at the first training poll.
  std::optional<View> first_poll_view;
  int stop_questions = 0;

 private:
  std::optional<int> answer() {
    View screen(h_);
    if (stop_question(screen) == "TREINAMENTO") {
      ++stop_questions;
      return stop_answer;
    }
    if (const std::optional<TrainingPoll> poll = training_poll(screen)) {
      const int number = static_cast<int>(poll_messages.size());
      poll_messages.push_back(poll->message);
      if (!first_poll_view) {
        first_poll_view.emplace(std::move(screen));
      }
      if (esc_at_poll && *esc_at_poll == number) {
        return key::kEsc;
      }
      return std::nullopt;
    }
    if (exercise_window(screen)) {
      return key::kEnter;
    }
    if (keys.empty()) {
      return std::nullopt;
    }
    key_views.push_back(std::move(screen));
    key_times.push_back(h_.clock.now());
    const int key = keys.front();
    keys.pop_front();
    return key;
  }

  HeadlessConsole& h_;
};

}  // namespace tavorin::testing
