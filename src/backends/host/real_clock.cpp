/*
 * Counts steady time from an origin taken at construction, and adds that origin back to turn a
 * deadline into an absolute time point for the thread's sleep.
 */
#include "backends/host/real_clock.h"

#include <thread>

namespace tavorin {
namespace {

Clock::Duration steady_now() {
  return std::chrono::duration_cast<Clock::Duration>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

RealClock::RealClock() : origin_(steady_now()) {}

Clock::Duration RealClock::now() const {
  return steady_now() - origin_;
}

void RealClock::sleep_until(Duration deadline) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(origin_ + deadline)));
}

}  // namespace tavorin
