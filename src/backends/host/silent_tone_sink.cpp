/*
 * Plays a tone by waiting out its ticks, with a callback that does nothing.
 */
#include "backends/host/silent_tone_sink.h"

#include "platform/timer_ticks.h"

namespace tavorin {

void SilentToneSink::play(int /*pitch_hz*/, int duration_ticks) {
  wait_out_tone(clock_, duration_ticks, [](std::int64_t, int) {});
}

}  // namespace tavorin
