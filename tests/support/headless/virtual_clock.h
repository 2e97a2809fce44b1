#pragma once

#include "platform/clock.h"

namespace tavorin {

// A clock for tests: time stands still until the program waits, then jumps to the end of the
// wait, so an exercise of 250 questions runs in milliseconds.
class VirtualClock final : public Clock {
 public:
  Duration now() const override { return now_; }
  void sleep_until(Duration deadline) override {
    if (deadline > now_) {
      now_ = deadline;
    }
  }

 private:
  Duration now_{0};
};

}  // namespace tavorin
