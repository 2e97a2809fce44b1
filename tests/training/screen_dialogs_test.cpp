// The students' recognisers against the real screens: each dialog is taken for itself and for
// no other, and the screens around them for none.
#include "support/screen_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "program/confirm.h"
#include "training/lesson_menu.h"
#include "training/lesson_student.h"

namespace tavorin {
namespace {

using testing::View;

// What the recognisers make of a screen, "-" for nothing.
std::string recognised(const View& screen) {
  std::string seen;
  const auto note = [&seen](const std::string& what) {
    seen += (seen.empty() ? "" : " + ") + what;
  };
  if (testing::exercise_window(screen)) {
    note("exercise");
  }
  if (const std::optional<std::string> stop = testing::stop_question(screen)) {
    note("stop " + *stop);
  }
  if (testing::exit_question(screen)) {
    note("exit");
  }
  if (const std::optional<testing::Results> table = testing::results_table(screen)) {
    note("results: " + table->verdict);
  }
  if (const std::optional<testing::TrainingPoll> poll = testing::training_poll(screen)) {
    note("poll: " + poll->message.substr(0, poll->message.find_last_not_of(' ') + 1));
  }
  return seen.empty() ? "-" : seen;
}

// Answers each key read with the next of `keys`, none once they are used up, and notes what
// the recognisers made of the screen at every read.
struct Watcher {
  Watcher(HeadlessConsole& h, std::deque<int> script) : keys(std::move(script)) {
    h.keys.set_responder([this, &h]() -> std::optional<ScriptedKey> {
      seen.push_back(recognised(View(h)));
      if (keys.empty()) {
        return std::nullopt;
      }
      const int key = keys.front();
      keys.pop_front();
      return ScriptedKey{key, std::nullopt};
    });
  }
  std::deque<int> keys;
  std::vector<std::string> seen;
};

TEST(ScreenDialogs, EachDialogIsRecognisedAsItselfOnly) {
  struct Case {
    const char* what;
    std::deque<int> keys;
    void (*run)(ProgramState&);
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"a training, stopped",
       {key::kEnter, '1', key::kEnter, key::kEsc, 'S'},
       [](ProgramState& state) { CW_STUDY(state, 1); },
       {"-", "-", "-", "poll: Pressione a tecla ESC para terminar o TREINAMENTO!!!",
        "stop TREINAMENTO"}},
      {"an exercise, stopped",
       {key::kDown, key::kEnter, key::kEsc, 'S', key::kEnter, key::kEsc},
       [](ProgramState& state) { CW_STUDY(state, 1); },
       {"-", "-", "exercise", "exercise + stop Exercicio Nº 01",
        "exercise + results: Precisa estudar mais", "-"}},
      {"the exit question", {key::kEsc}, [](ProgramState& state) { SAIR(state); }, {"exit"}},
  };
  for (const Case& c : cases) {
    testing::MainScreen m;
    Watcher watcher(m.h, c.keys);
    c.run(m.state);
    EXPECT_EQ(watcher.seen, c.seen) << c.what;
  }
}

}  // namespace
}  // namespace tavorin
