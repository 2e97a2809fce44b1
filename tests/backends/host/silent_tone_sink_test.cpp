#include "backends/host/silent_tone_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/timer_ticks.h"
#include "support/headless/virtual_clock.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

// A machine's clock: every sleep ends late, by a different amount each time (in turn from
// `lateness`).
class LateClock final : public Clock {
 public:
  explicit LateClock(std::vector<Duration> lateness) : lateness_(std::move(lateness)) {}
  Duration now() const override { return clock_.now(); }
  void sleep_until(Duration deadline) override {
    clock_.sleep_until(deadline + lateness_[sleeps_++ % lateness_.size()]);
  }

 private:
  VirtualClock clock_;
  std::vector<Duration> lateness_;
  std::size_t sleeps_ = 0;
};

struct Request {
  int pitch_hz;
  int duration_ticks;
};

// Without a sound device the tones keep the sound path's grid: each starts on the first tick
// boundary after the previous one ends, so the gaps never grow however late the clock wakes,
// and a long run of them ends exactly where the grid says. A tone after a long rest starts on
// the next boundary and lasts its ticks.
TEST(SilentToneSink, TonesKeepTheTickGridOnAClockThatWakesLate) {
  // Late, but never by a whole tick (54.9 ms).
  LateClock clock({0ms, 3ms, 20ms, 1ms, 50ms, 7ms});
  SilentToneSink sink(clock);
  // The letter A at speed "08" and its character gap, again and again.
  const std::vector<Request> letter = {{1000, 1}, {10, 1}, {1000, 7}, {10, 13}};
  sink.play(10, 1);
  std::int64_t end_tick = tick_index(clock.now());
  for (int repeat = 0; repeat < 50; ++repeat) {
    for (const Request& r : letter) {
      sink.play(r.pitch_hz, r.duration_ticks);
      end_tick += 1 + r.duration_ticks;
      ASSERT_EQ(tick_index(clock.now()), end_tick) << "repeat " << repeat;
    }
  }

  sink.rest();
  clock.sleep_until(clock.now() + 60s);
  const std::int64_t before = tick_index(clock.now());
  sink.play(1000, 3);
  EXPECT_EQ(tick_index(clock.now()), before + 1 + 3);
}

// The training's loop: a key poll of 0.1 s on the clock between repetitions of a letter. The
// poll, timed from the wake at the last gap's end, ends 9.9 ms before the second boundary
// after it; so where those two wakes together are less late than that (a machine's are late by
// well under a millisecond) each repetition starts exactly two ticks after the previous one
// ended, as on the virtual clock: the silent run of a training lasts the ticks the grid gives.
TEST(SilentToneSink, AKeyPollBetweenRepetitionsCostsExactlyOneTickMore) {
  LateClock clock({0ms, 4ms, 1ms, 5ms, 2ms});
  SilentToneSink sink(clock);
  const std::vector<Request> letter = {{1000, 1}, {10, 1}, {1000, 7}, {10, 13}, {10, 13}};
  sink.play(10, 1);
  std::int64_t end_tick = tick_index(clock.now());
  for (int repeat = 0; repeat < 50; ++repeat) {
    clock.sleep_until(clock.now() + 100ms);
    end_tick += 1;
    for (const Request& r : letter) {
      sink.play(r.pitch_hz, r.duration_ticks);
      end_tick += 1 + r.duration_ticks;
    }
    ASSERT_EQ(tick_index(clock.now()), end_tick) << "repeat " << repeat;
  }
}

}  // namespace
}  // namespace tavorin
