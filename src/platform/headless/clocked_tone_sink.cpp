/*
 * Plays a tone by sleeping on the clock from the next tick to the tone's end, at least one tick,
 * optionally recording it.
 */
#include "platform/headless/clocked_tone_sink.h"

#include <algorithm>

#include "platform/timer_ticks.h"

namespace tavorin {

void ClockedToneSink::play(int pitch_hz, int duration_ticks) {
  const std::int64_t start = next_tick(clock_.now());
  const int ticks = std::max(duration_ticks, 1);
  clock_.sleep_until(tick_start(start));
  if (record_) {
    tones_.push_back(ToneRecord{start, ticks, pitch_hz});
  }
  clock_.sleep_until(tick_start(start + ticks));
}

}  // namespace tavorin
