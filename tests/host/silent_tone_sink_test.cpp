#include "platform/host/silent_tone_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/headless/virtual_clock.h"
#include "platform/timer_ticks.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

// A machine's clock: every sleep ends late, by a different amount each time, though never by a
// whole tick (54.9 ms).
class LateClock final : public Clock {
 public:
  Duration now() const override { return clock_.now(); }
  void sleep_until(Duration deadline) override {
    static constexpr Duration kLateness[] = {0ms, 3ms, 20ms, 1ms, 50ms, 7ms};
    clock_.sleep_until(deadline + kLateness[sleeps_++ % std::size(kLateness)]);
  }

 private:
  VirtualClock clock_;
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
  LateClock clock;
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

}  // namespace
}  // namespace tavorin
