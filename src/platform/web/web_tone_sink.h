#pragma once

#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/host/silent_tone_sink.h"
#include "platform/sdl_audio/tone_timeline.h"
#include "platform/tone_sink.h"

namespace tavorin {

// The tone service through the page's AudioContext. The context's frame counter is the clock
// of the sound, as a device's sample counter is natively: tones are placed on the tick grid
// laid out in frames by the same timeline, rendered by it with the same edges, and each is
// handed to the context as a buffer that starts on its exact frame, so no timer of the page
// decides where a tone falls. play() returns once the context's clock is within the scheduling
// lead of the tone's end: the rest is in the context's hands, as a device buffer is natively.
// Browsers start a context only after a gesture of the student: until the context runs, tones keep
// their timing on the page's clock without sound, as where no device opens.
class WebToneSink final : public ToneSink {
 public:
  // `waits` is the clock play() waits on (the page's, which keeps it answering); it must
  // outlive the sink.
  explicit WebToneSink(Clock& waits) : waits_(waits), silent_(waits) {}

  // False when the page has no audio at all (no AudioContext could be made).
  static bool audio_exists();

  void play(int pitch_hz, int duration_ticks) override;

 private:
  Clock& waits_;
  SilentToneSink silent_;
  std::optional<ToneTimeline> timeline_;
  std::vector<float> samples_;
};

}  // namespace tavorin
