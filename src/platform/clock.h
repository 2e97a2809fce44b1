#pragma once
// The one source of time for the whole program. Nothing outside src/platform/ reads the wall
// clock or sleeps: every wait (tones, key time-outs, delays) is asked of a Clock.

#include <chrono>

namespace tavorin {

class Clock {
 public:
  using Duration = std::chrono::nanoseconds;

  virtual ~Clock() = default;

  // Time since the clock started; never goes backwards.
  virtual Duration now() const = 0;

  // Returns once now() >= `deadline`; at once when it already is.
  virtual void sleep_until(Duration deadline) = 0;
};

}  // namespace tavorin
