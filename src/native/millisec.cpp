/*
 * Turns a requested pause into deadlines on a Clock. The request is cut to a signed 32-bit whole
 * number; its low 16 bits are waited first, and its high 16 bits then count further waits of 65535
 * ms.
 */
#include "native/millisec.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/timer_ticks.h"

namespace tavorin {
namespace {

constexpr std::int64_t kMillisecondsPerTick = 55;  // the routine's round figure for 54.9 ms

// Each pass ends at the next tick boundary, so the first can be shorter than a full tick.
void wait_ticks(Clock& clock, std::int64_t ticks) {
  for (std::int64_t i = 0; i < ticks; ++i) {
    clock.sleep_until(tick_start(next_tick(clock.now())));
  }
}

void wait_plain(Clock& clock, std::int64_t milliseconds) {
  if (milliseconds > 0) {
    clock.sleep_until(clock.now() + std::chrono::milliseconds(milliseconds));
  }
}

void millisecond_wait(Clock& clock, std::uint16_t milliseconds) {
  if (milliseconds < 256) {
    wait_plain(clock, milliseconds);
    return;
  }
  // 300 ms becomes 5 ticks, then 25 ms of plain time.
  wait_ticks(clock, milliseconds / kMillisecondsPerTick);
  wait_plain(clock, milliseconds % kMillisecondsPerTick);
}

}  // namespace

void MILLISEC(Clock& clock, double milliseconds) {
  if (!std::isfinite(milliseconds)) {
    return;
  }
  // A whole number as a 32-bit signed value, the fraction truncated toward zero.
  const double truncated = std::trunc(milliseconds);
  // fmod keeps the value within range of the integer casts; 4294967297 wraps to 1.
  const auto wrapped = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::int64_t>(std::fmod(truncated, 4294967296.0))));
  if (wrapped < 0) {
    return;
  }
  millisecond_wait(clock, static_cast<std::uint16_t>(wrapped & 0xFFFF));
  for (std::int32_t unit = 0; unit < (wrapped >> 16); ++unit) {
    millisecond_wait(clock, 65535);
  }
}

}  // namespace tavorin
