// What a program on the terminal backend costs while the student thinks: CPU time and wake-ups
// per second while it waits for a key, and the time from start to its first screen. The
// program runs in a pseudo-terminal; by default it is tavorin itself at its tone dialog, with
// SDL's silent audio driver (the device rests while a dialog waits, so no sound thread runs;
// the wake-ups are the main thread's). TAVORIN_IDLE_COMMAND (a path) with
// TAVORIN_IDLE_READY_TEXT (a text of its first screen) point the benchmark at another program,
// such as the terminal tests' driver.

#ifdef TAVORIN_TERMINAL_DRIVER

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/pty_session.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;
using testing::PtySession;

std::string environment_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

PtySession::Options idle_program() {
  PtySession::Options options;
  options.command = {environment_or("TAVORIN_IDLE_COMMAND", TAVORIN_PROGRAM)};
  // SDL's own silent driver: a device opens, as with a sound card.
  options.environment = {{"SDL_AUDIODRIVER", environment_or("SDL_AUDIODRIVER", "dummy")},
                         {"XDG_STATE_HOME", "/tmp"}};
  return options;
}

std::string ready_text() {
  // The tone dialog, where the program waits for its first key.
  return environment_or("TAVORIN_IDLE_READY_TEXT", "Qual a tonalidade desejada");
}

struct ProcessTimes {
  double cpu_seconds = 0;
  long context_switches = 0;  // voluntary ones: each is a sleep the process woke from
};

ProcessTimes sample(pid_t pid) {
  ProcessTimes times;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int index = 3; fields >> field; ++index) {  // field 3 is the state
    if (index == 14) {
      utime = std::stol(field);
    } else if (index == 15) {
      stime = std::stol(field);
      break;
    }
  }
  times.cpu_seconds =
      static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      times.context_switches = std::stol(line.substr(line.find(':') + 1));
    }
  }
  return times;
}

void BM_TerminalTimeToFirstScreen(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto session = PtySession::spawn(idle_program());
    if (!session->wait_for_text(ready_text(), 5s)) {
      state.SkipWithError("the first screen did not appear");
      return;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_TerminalTimeToFirstScreen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_TerminalIdleWaitingForKey(benchmark::State& state) {
  constexpr auto kWindow = 2s;
  double cpu_percent = 0;
  double wakeups_per_second = 0;
  for (auto _ : state) {
    auto session = PtySession::spawn(idle_program());
    if (!session->wait_for_text(ready_text(), 5s)) {
      state.SkipWithError("the first screen did not appear");
      return;
    }
    session->pump_for(200ms);  // let start-up settle
    const ProcessTimes before = sample(session->pid());
    const auto start = std::chrono::steady_clock::now();
    session->pump_for(std::chrono::duration_cast<std::chrono::milliseconds>(kWindow));
    const ProcessTimes after = sample(session->pid());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu_percent = 100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds;
    wakeups_per_second =
        static_cast<double>(after.context_switches - before.context_switches) / seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_percent"] = cpu_percent;
  state.counters["wakeups_per_s"] = wakeups_per_second;
}
BENCHMARK(BM_TerminalIdleWaitingForKey)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tavorin

#endif  // TAVORIN_TERMINAL_DRIVER
