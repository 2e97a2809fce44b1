// The requests to stop, taken over and given back as the backends rely on: recorded once, a
// second one ends the process by that signal, and what someone else had set stays theirs.
#include "backends/host/stop_signals.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

namespace tavorin {
namespace {

volatile std::sig_atomic_t g_requests = 0;

void count_request() {
  g_requests = g_requests + 1;
}

void say_last_words() {
  constexpr char kWords[] = "restored before dying\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kWords, sizeof kWords - 1);
}

sighandler_t action_of(int signal_number) {
  struct sigaction action {};
  sigaction(signal_number, nullptr, &action);
  return action.sa_handler;
}

TEST(StopSignals, TheFirstRequestIsRecordedAndWakesTheOwner) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal_number));
    g_requests = 0;
    {
      const StopSignals signals(count_request);
      EXPECT_EQ(StopSignals::pending(), 0);
      std::raise(signal_number);
      EXPECT_EQ(StopSignals::pending(), signal_number);
      EXPECT_EQ(g_requests, 1);
    }
    EXPECT_EQ(action_of(signal_number), SIG_DFL);
    EXPECT_EQ(StopSignals::pending(), 0);
  }
}

TEST(StopSignals, ASecondRequestEndsTheProcessByItsSignal) {
  EXPECT_EXIT(
      {
        const StopSignals signals(count_request, say_last_words);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGINT), "restored before dying");
}

// nohup's ignored hang-up stays ignored, and faults are no requests to stop.
TEST(StopSignals, LeavesWhatItDoesNotOwn) {
  const sighandler_t before = std::signal(SIGHUP, SIG_IGN);
  const sighandler_t fault = action_of(SIGSEGV);  // a sanitizer's own, in those builds
  {
    const StopSignals signals(count_request);
    EXPECT_EQ(action_of(SIGHUP), SIG_IGN);
    EXPECT_EQ(action_of(SIGSEGV), fault);
    EXPECT_EQ(action_of(SIGPIPE), SIG_DFL);
    EXPECT_NE(action_of(SIGTERM), SIG_DFL);
    EXPECT_THROW(StopSignals{count_request}, std::logic_error);
  }
  EXPECT_EQ(action_of(SIGHUP), SIG_IGN);
  std::signal(SIGHUP, before);
}

}  // namespace
}  // namespace tavorin
