/*
 * Passes each tone to wait_out_tone with the clock and, when recording, keeps the start and ticks
 * its callback receives.
 */
#include "support/headless/clocked_tone_sink.h"

#include "platform/timer_ticks.h"

namespace tavorin {

void ClockedToneSink::play(int pitch_hz, int duration_ticks) {
  wait_out_tone(clock_, duration_ticks, [&](std::int64_t start, int ticks) {
    if (record_) {
      tones_.push_back(ToneRecord{start, ticks, pitch_hz});
    }
  });
}

}  // namespace tavorin
