#pragma once

#include "platform/clock.h"

namespace tavorin {

// The machine's monotonic clock, counted from the moment this object was made.
class RealClock final : public Clock {
 public:
  RealClock();
  Duration now() const override;
  void sleep_until(Duration deadline) override;

 private:
  Duration origin_;
};

}  // namespace tavorin
