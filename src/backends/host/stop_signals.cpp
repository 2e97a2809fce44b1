/*
 * Shares its state with the signal handler through file-level variables, since a handler is given
 * no object. The constructor claims them and sets the hooks before it installs the handler; the
 * destructor gives the old actions back before it clears the hooks. In between, the first signal
 * is recorded and a further one ends the process.
 */
#include "backends/host/stop_signals.h"

#include <atomic>
#include <stdexcept>

namespace tavorin {
namespace {

constexpr int kStopSignals[] = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Set while the handlers are not installed, so that they see consistent values.
volatile std::sig_atomic_t g_pending = 0;
StopSignals::Hook g_on_request = nullptr;
StopSignals::Hook g_before_dying = nullptr;
std::atomic<bool> g_taken{false};

extern "C" void on_stop_signal(int signal_number) {
  if (g_pending != 0) {  // asked twice: the program is not listening
    if (g_before_dying != nullptr) {
      g_before_dying();
    }
    // The signal is blocked while its own handler runs, so the raised one takes effect, by the
    // default action, when the handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
    return;
  }
  g_pending = signal_number;
  if (g_on_request != nullptr) {
    g_on_request();
  }
}

template <typename Each>
void for_each_stop_signal(Each each) {
  for (const int signal_number : kStopSignals) {
    each(signal_number);
  }
  // SIGRTMIN and SIGRTMAX may be run-time values, which a constexpr table cannot hold.
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    each(signal_number);
  }
}

}  // namespace

StopSignals::StopSignals(Hook on_request, Hook before_dying) {
  // exchange() tests and claims in one step, so two constructors cannot both pass.
  if (g_taken.exchange(true)) {
    throw std::logic_error("the stop signals are already taken");
  }
  g_pending = 0;
  g_on_request = on_request;
  g_before_dying = before_dying;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART, so that a blocking call can fail with EINTR instead of resuming.
  action.sa_flags = 0;
  action.sa_handler = on_stop_signal;
  for_each_stop_signal([&](int signal_number) {
    struct sigaction found {};
    if (sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_DFL &&
        (found.sa_flags & SA_SIGINFO) == 0) {
      sigaction(signal_number, &action, &previous_[signal_number]);
      replaced_[signal_number] = true;
    }
  });
}

StopSignals::~StopSignals() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (replaced_[signal_number]) {
      sigaction(signal_number, &previous_[signal_number], nullptr);
    }
  }
  g_pending = 0;
  g_on_request = nullptr;
  g_before_dying = nullptr;
  g_taken = false;
}

int StopSignals::pending() {
  return g_pending;
}

}  // namespace tavorin
