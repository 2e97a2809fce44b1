#include "native/millisec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/timer_ticks.h"
#include "support/headless/virtual_clock.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

// A clock that notes every wait, so the split into tick waits and plain time shows.
class NotingClock final : public Clock {
 public:
  Duration now() const override { return clock_.now(); }
  void sleep_until(Duration deadline) override {
    waits.push_back(deadline - clock_.now());
    clock_.sleep_until(deadline);
  }
  void advance(Duration by) { clock_.sleep_until(clock_.now() + by); }
  std::vector<Duration> waits;

 private:
  VirtualClock clock_;
};

TEST(Millisec, BelowTwoHundredFiftySixIsPlainTime) {
  for (const double ms : {6.0, 250.0, 250.9, 255.0}) {
    NotingClock clock;
    clock.advance(30ms);  // in the middle of a tick: a tick wait would show as a partial tick
    MILLISEC(clock, ms);
    ASSERT_EQ(clock.waits.size(), 1u) << ms;
    EXPECT_EQ(clock.waits[0], std::chrono::milliseconds(static_cast<int>(ms))) << ms;
  }
}

TEST(Millisec, FromTwoHundredFiftySixWholeTicksThenTheRest) {
  struct Case {
    double ms;
    int ticks;
    int rest_ms;
  };
  for (const Case c : {Case{256, 4, 36}, Case{275, 5, 0}, Case{65535, 1191, 30}}) {
    NotingClock clock;
    clock.advance(30ms);
    MILLISEC(clock, c.ms);
    const std::size_t expected = static_cast<std::size_t>(c.ticks) + (c.rest_ms > 0 ? 1 : 0);
    ASSERT_EQ(clock.waits.size(), expected) << c.ms;
    // Each tick wait ends on a boundary; the first is the partial rest of the current tick.
    Clock::Duration at = 30ms;
    for (int i = 0; i < c.ticks; ++i) {
      at += clock.waits[static_cast<std::size_t>(i)];
      EXPECT_EQ(tick_start(tick_index(at)), at) << c.ms << " wait " << i;
    }
    EXPECT_EQ(tick_index(at), c.ticks);
    if (c.rest_ms > 0) {
      EXPECT_EQ(clock.waits.back(), std::chrono::milliseconds(c.rest_ms)) << c.ms;
    }
  }
}

TEST(Millisec, ZeroNegativeAndNotANumberReturnAtOnce) {
  for (const double ms : {0.0, -5.0, -0.5, 0.9, std::nan("")}) {
    NotingClock clock;
    MILLISEC(clock, ms);
    EXPECT_TRUE(clock.waits.empty()) << ms;
  }
}

TEST(Millisec, AboveSixtyFiveThousandWaitsTheRemainderThenWholeUnits) {
  VirtualClock clock;
  MILLISEC(clock, 65536.0 + 100);  // 100 ms, then one wait of 65,535 ms
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now());
  // 1,191 ticks of 54.925 ms plus 30 ms, after 100 ms of plain time.
  EXPECT_NEAR(static_cast<double>(waited.count()), 100 + 1191 * 54.9254 + 30, 60.0);
}

}  // namespace
}  // namespace tavorin
