#pragma once
// The signals that ask the program to stop, taken over while an object of this class lives, so
// that a backend can end its waits and leave with the status a shell expects.
//
// The requests to stop: SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGIO, SIGXCPU, SIGPWR, SIGSTKFLT and the real-time signals. Faults (SIGSEGV and its
// kind) and SIGPIPE and SIGXFSZ are not among them: each backend decides about those. A request
// that was ignored or handled by someone else when the object was made (nohup, a profiler) is
// left so.
//
// The first request is recorded (pending()) and `on_request` is called, in the handler, to wake
// the owner's waits; the owner then unwinds and reports 128 + pending(). A second request
// while the first is still pending (the program busy outside any wait) calls `before_dying`
// and ends the process by the signal's default action. Both hooks run in a signal handler and
// must be async-signal-safe.
//
// Only one object may live at a time (a second throws std::logic_error): signal actions belong
// to the process. Its destructor gives back the actions found.

#include <csignal>

namespace tavorin {

class StopSignals {
 public:
  using Hook = void (*)();

  explicit StopSignals(Hook on_request, Hook before_dying = nullptr);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal number of the first request to stop, 0 while none came.
  static int pending();

 private:
  struct sigaction previous_[NSIG] = {};
  bool replaced_[NSIG] = {};
};

}  // namespace tavorin
