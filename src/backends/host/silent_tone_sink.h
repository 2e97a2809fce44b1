#pragma once

#include "platform/clock.h"
#include "platform/tone_sink.h"

namespace tavorin {

// Where no sound device opens: every tone is silence that takes the tone's time on `clock`,
// so that the Morse code keeps its pace and the screens their timing.
class SilentToneSink final : public ToneSink {
 public:
  explicit SilentToneSink(Clock& clock) : clock_(clock) {}

  void play(int pitch_hz, int duration_ticks) override;

 private:
  Clock& clock_;
};

}  // namespace tavorin
