#pragma once
// The PC's system timer: 1,193,182 Hz divided by 65,536, so a tick every 54.925 ms
// (18.2065 a second). Tick k of a clock begins k * 65536 / 1193182 seconds after its start.

#include <cstdint>

#include "platform/clock.h"

namespace tavorin {

__extension__ using TickMath = __int128;  // wide enough for any clock reading times 1193182

inline constexpr std::int64_t kTimerInputHz = 1'193'182;
inline constexpr std::int64_t kTimerDivisor = 65'536;

// Start of tick `index` on a clock, rounded up to the nanosecond so that it lies in that tick.
constexpr Clock::Duration tick_start(std::int64_t index) {
  const TickMath scaled = static_cast<TickMath>(index) * kTimerDivisor * 1'000'000'000;
  return Clock::Duration{static_cast<std::int64_t>((scaled + kTimerInputHz - 1) / kTimerInputHz)};
}

// The tick that `time` falls in.
constexpr std::int64_t tick_index(Clock::Duration time) {
  const TickMath scaled = static_cast<TickMath>(time.count()) * kTimerInputHz;
  return static_cast<std::int64_t>(scaled / (static_cast<TickMath>(kTimerDivisor) * 1'000'000'000));
}

// The first tick boundary strictly after `time`: what waiting for the tick count to change gives.
constexpr std::int64_t next_tick(Clock::Duration time) {
  return tick_index(time) + 1;
}

// The tone service's timing on `clock`, for a sink that makes no sound: waits for the next
// tick boundary, calls started(start_tick, ticks) there (a tone lasts at least one tick), and
// waits until the tone's last tick has passed.
template <class Started>
void wait_out_tone(Clock& clock, int duration_ticks, Started&& started) {
  const std::int64_t start = next_tick(clock.now());
  const int ticks = duration_ticks > 1 ? duration_ticks : 1;
  clock.sleep_until(tick_start(start));
  started(start, ticks);
  clock.sleep_until(tick_start(start + ticks));
}

}  // namespace tavorin
