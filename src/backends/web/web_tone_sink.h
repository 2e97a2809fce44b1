#pragma once

#include <optional>
#include <vector>

#include "backends/host/silent_tone_sink.h"
#include "platform/clock.h"
#include "platform/tone_sink.h"
#include "sound/tone_timeline.h"

namespace tavorin {

// The tone service through the page's AudioContext. The context's frame counter is the clock
// of the sound, as a device's sample counter is natively: tones are placed on the tick grid
// laid out in frames by the same timeline, rendered by it with the same edges, and each is
// handed to the context as a buffer that starts on its exact frame, so no timer of the page
// decides where a tone falls. play() returns once the context's clock is within the scheduling
// lead of the tone's end: the rest is in the context's hands, as a device buffer is natively.
// Browsers start a context only after a gesture of the student: until the context runs, tones keep
// their timing on the page's clock without sound, as where no device opens.
//
// rest() suspends the context once the last tone has been heard, so that a page waiting in a
// menu renders nothing and keeps no stream open to the sound server; the next play() resumes it.
// As natively, every stream (the first tone after the context started or woke) begins with
// kWakeLeadSeconds of silence before its first tick boundary: a waking output swallows that
// silence, never the first element. The grid stays counted from the context's frame 0, whose
// clock stands still while it rests. A context that does not wake leaves the tones silent, on the
// page's clock, until a gesture starts it again.
class WebToneSink final : public ToneSink {
 public:
  // Silence at the start of every stream, before its first tone's tick boundary.
  static constexpr double kWakeLeadSeconds = 0.25;

  // `waits` is the clock play() waits on (the page's, which keeps it answering); it must
  // outlive the sink.
  explicit WebToneSink(Clock& waits) : waits_(waits), silent_(waits) {}

  // False when the page has no audio at all (no AudioContext could be made).
  static bool audio_exists();

  void play(int pitch_hz, int duration_ticks) override;

  // Returns once the last tone has been heard (at once when it ended long enough ago), with the
  // context suspended.
  void rest() override;

 private:
  // Sleeps on `waits_` until the context's clock reaches `frame`, or the context no longer runs
  // at `rate`.
  void wait_for_frame(std::int64_t frame, int rate);

  Clock& waits_;
  SilentToneSink silent_;
  // The stream's schedule while the context runs for the sink; none at rest.
  std::optional<ToneTimeline> timeline_;
  // The end of the stream's last audible tone, or -1.
  std::int64_t audible_end_ = -1;
  std::vector<float> samples_;
};

}  // namespace tavorin
