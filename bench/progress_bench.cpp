// The progress kept over years of daily practice: 100,000 recorded answers in a real SQLite
// file. Prints a table with the goals beside the figures: the progress screen from F2 to its
// picture (the summary already read at start) and from the start (opening the file too), the
// program's `--progresso` from its start to its exit, what recording an exercise costs the
// program's own thread, and the file's size per 1,000 answers.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/sqlite_store/sqlite_progress_store.h"
#include "exercises/answer_labels.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "progress/progress_report.h"
#include "progress/progress_screen.h"
#include "support/headless/headless_console.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tavorin::Judgement;
using tavorin::RecordedAnswer;
using tavorin::RecordedExercise;

// The loop in main divides this by kPerExercise and the size figure divides it by 1,000, both in
// whole numbers, so it should stay a multiple of each: 100,000 / 250 gives 400 exercises.
constexpr int kAnswers = 100'000;
constexpr int kPerExercise = 250;  // lesson 13's composite, the longest

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Exercise `n` of the years: 250 answers over the 44 characters, mostly right.
RecordedExercise exercise(int n) {
  RecordedExercise run;
  run.exercise = 1313;
  // One exercise a day, 86,400,000 ms apart. The cast comes before the product because a 32-bit
  // int would overflow from n = 25.
  const std::int64_t start = 1'600'000'000'000 + static_cast<std::int64_t>(n) * 86'400'000;
  run.start = {start, -180};
  for (int q = 1; q <= kPerExercise; ++q) {
    RecordedAnswer a;
    // Answers are 2 s apart, so question 250 falls at start + 500,000 ms, the same instant as the
    // run's end.
    a.when = {start + q * 2000, -180};
    a.exercise = 1313;
    a.question = q;
    // 13 shares no factor with 44, so 44 questions in a row visit each code from 1 to 44 once.
    // With n = 0, question 1 gets code 14.
    const int code = 1 + (n * 7 + q * 13) % 44;
    a.character = tavorin::character_label(code);
    // 17 shares no factor with 20, so 20 questions in a row give each roll once: 17 right, 2
    // wrong, 1 ignored. With n = 0, question 1 rolls 17 and is wrong.
    const int roll = (n * 31 + q * 17) % 20;
    a.result =
        roll < 17 ? Judgement::kRight : (roll < 19 ? Judgement::kWrong : Judgement::kIgnored);
    // An ignored answer keeps the default key and reaction time.
    if (a.result != Judgement::kIgnored) {
      // A wrong key is the code four further on, wrapping past 44, so it can't equal the right
      // one: 14 gives 18, and 44 gives 4.
      a.key = a.result == Judgement::kRight ? a.character
                                            : tavorin::character_label(1 + (code + 3) % 44);
      a.reaction_ms = 150 + (n + q * 37) % 900;
    }
    a.speed_wpm = 12;
    a.pitch_hz = 800;
    run.answers.push_back(a);
  }
  run.end = {start + kPerExercise * 2000, -180};
  run.counted = kPerExercise;
  run.verdict = "Tabela de Resultados";
  return run;
}

void row(const char* what, double figure, const char* unit, const char* goal) {
  std::printf("  %-52s %10.2f %-4s %s\n", what, figure, unit, goal);
}

// The time runs from before the fork until waitpid has seen the child end, so it includes loading
// the program.
double run_program(const fs::path& data, const char* option) {
  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    // The report is discarded so that it doesn't mix with the table. Failures leave through _exit,
    // which skips the exit handlers and stdio buffers copied from the parent.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
      ::_exit(127);
    }
    ::execl(TAVORIN_PROGRAM, TAVORIN_PROGRAM, option, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return ms_since(start);
}

}  // namespace

int main() {
  // mkdtemp writes the folder's name over the X's, so it needs a string it can change.
  std::string pattern = (fs::temp_directory_path() / "tavorin-progress-bench-XXXXXX").string();
  const fs::path data = ::mkdtemp(pattern.data());
  const fs::path file = data / "tavorin" / "progresso.sqlite3";

  double record_call_ms = 0;
  double written_ms = 0;
  {
    auto store = tavorin::SqliteProgressStore::open(file);
    if (!store) {
      std::fprintf(stderr, "progress bench: %s\n", store.student_line().c_str());
      return 1;
    }
    for (int n = 0; n < kAnswers / kPerExercise; ++n) {
      // Built before the clock starts, so that making the answers isn't counted.
      const RecordedExercise next = exercise(n);
      const auto start = Clock::now();
      store->record(next);
      // The slowest of the 400 calls is kept, since a single long one would hold up the calling
      // thread. It is read before flush(), while written_ms runs from the same start and so
      // includes this call.
      record_call_ms = std::max(record_call_ms, ms_since(start));
      store->flush();
      written_ms = std::max(written_ms, ms_since(start));
    }
  }
  const double size_per_thousand = static_cast<double>(fs::file_size(file)) / (kAnswers / 1000);

  auto timed_screen = [&](bool read_file) {
    tavorin::HeadlessConsole h;
    tavorin::ProgramState state{h.console};
    auto start = Clock::now();
    auto store = tavorin::SqliteProgressStore::open(file);
    // Restarting the clock here leaves the opening of the file out of the figure.
    if (!read_file) {
      start = Clock::now();
    }
    state.progress = &*store;
    double shown_ms = 0;
    h.keys.set_responder([&]() -> std::optional<tavorin::ScriptedKey> {
      shown_ms = ms_since(start);  // drawn and presented: the program waits for the key
      return tavorin::ScriptedKey{'x', std::nullopt};
    });
    tavorin::show_progress(state);
    return shown_ms;
  };
  // Starts above any expected time so that the first run replaces it. The lowest of five is kept
  // because other work on the machine can only add time.
  double screen_ms = 1e9;
  double screen_from_start_ms = 1e9;
  double report_ms = 1e9;
  double csv_ms = 1e9;
  for (int i = 0; i < 5; ++i) {
    screen_ms = std::min(screen_ms, timed_screen(false));
    screen_from_start_ms = std::min(screen_from_start_ms, timed_screen(true));
    report_ms = std::min(report_ms, run_program(data, "--progresso"));
    csv_ms = std::min(csv_ms, run_program(data, "--progresso=csv"));
  }

  std::printf("Progress kept: %d answers in exercises of %d (best of 5)\n", kAnswers, kPerExercise);
  row("F2 to the progress screen shown", screen_ms, "ms", "goal: within 50 ms");
  row("the same, reading the file first (as at start)", screen_from_start_ms, "ms", "");
  row("tavorin --progresso, start to exit", report_ms, "ms", "goal: within 50 ms");
  row("tavorin --progresso=csv, start to exit", csv_ms, "ms", "");
  row("record() of 250 answers on the program's thread", record_call_ms, "ms",
      "goal: nothing a tone could notice");
  row("the same exercise written by the store's thread", written_ms, "ms", "");
  row("file size per 1,000 answers", size_per_thousand / 1024, "KiB", "");
  fs::remove_all(data);
  return 0;
}
