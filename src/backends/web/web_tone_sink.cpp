#include "backends/web/web_tone_sink.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

// The page's side of these calls is web/tavorin_page.js (Module.page.audio).

EM_JS(int, audio_exists_js, (), { return Module.page.audio.exists() ? 1 : 0; });

// The context's rate while it runs, else 0.
EM_JS(int, audio_running_rate, (), { return Module.page.audio.runningRate(); });

// Seconds from a frame's place on the context's clock to the speaker, as the browser reports them.
EM_JS(double, audio_output_seconds, (), { return Module.page.audio.outputSeconds(); });

// Suspends the context (when it runs) until audio_wake().
EM_ASYNC_JS(void, audio_rest, (), { await Module.page.audio.rest(); });

// Resumes a context that has run before: 1 once it runs, 0 when it does not within `timeout_ms`
// (at once for a context no gesture has started yet).
EM_ASYNC_JS(int, audio_wake, (double timeout_ms),
            { return (await Module.page.audio.wake(timeout_ms)) ? 1 : 0; });

// Starts resuming the context, as audio_wake does, without waiting for it.
EM_JS(void, audio_wake_soon, (double timeout_ms), { Module.page.audio.wake(timeout_ms); });

// The context's clock in frames.
EM_JS(double, audio_position, (), { return Module.page.audio.position(); });

// Plays `count` samples from frame `sound_begin` of the context's clock; the tone's placement on
// the tick grid goes with it for the page's record of what was played.
EM_JS(void, audio_schedule,
      (const float* samples, int count, double sound_begin, double start, double end, int pitch_hz,
       double start_tick, int duration_ticks),
      {
        Module.page.audio.schedule(HEAPF32.subarray(samples >> 2, (samples >> 2) + count),
                                   sound_begin, start, end, pitch_hz, start_tick, duration_ticks);
      });

// Notes a silence of the timeline (a pitch too low or too high to sound).
EM_JS(void, audio_note_silence,
      (double start, double end, int pitch_hz, double start_tick, int duration_ticks),
      { Module.page.audio.noteSilence(start, end, pitch_hz, start_tick, duration_ticks); });

namespace tavorin {
namespace {

// Frames between now and the first frame a tone may start on: the context renders ahead of its
// clock, and a buffer started in the past would sound late. play() returns as much before the
// tone's end, so that a caller that asks for the next tone at once still has the whole tick of
// alignment silence as slack before that tone must be handed over: a page's timers and its
// audio clock run in coarse steps, and a busy machine delays them further.
constexpr double kLeadSeconds = 0.025;

// The context's clock moves in render quanta; shorter sleeps would only poll it.
constexpr Clock::Duration kShortestWait = std::chrono::milliseconds(3);

// Past the output latency the browser reports, how long a tone's last frame may still be on its
// way to the speaker: suspending earlier would cut its tail.
constexpr double kTailSeconds = 0.1;

// A resume that takes longer than this is taken as refused: the tone keeps its time silently.
constexpr double kWakeTimeoutMs = 1000;

}  // namespace

bool WebToneSink::audio_exists() {
  return audio_exists_js() != 0;
}

void WebToneSink::play(int pitch_hz, int duration_ticks) {
  int rate = audio_running_rate();
  if (rate <= 0) {
    // A wait on the page's clock paints what changed, so the screen does not wait for the wake.
    waits_.sleep_until(waits_.now());
    if (audio_wake(kWakeTimeoutMs) != 0) {
      rate = audio_running_rate();
    }
  }
  if (rate <= 0) {
    timeline_.reset();
    silent_.play(pitch_hz, duration_ticks);
    return;
  }
  const auto now_frame = static_cast<std::int64_t>(audio_position());
  const auto lead = static_cast<std::int64_t>(kLeadSeconds * rate);
  std::int64_t earliest = now_frame + lead;
  if (!timeline_ || timeline_->sample_rate_hz() != rate) {
    timeline_.emplace(rate);
    audible_end_ = -1;
    // The output has been waking since the key that woke it.
    double wake_lead = kWakeLeadSeconds;
    if (woken_at_) {
      wake_lead -= std::chrono::duration<double>(waits_.now() - *woken_at_).count();
    }
    earliest =
        std::max(earliest, now_frame + static_cast<std::int64_t>(std::ceil(wake_lead * rate)));
  }
  woken_at_.reset();
  const TimelineTone tone = timeline_->add(pitch_hz, duration_ticks, earliest);
  if (tone.audible) {
    const std::int64_t length = tone.sound_end - tone.sound_begin;
    samples_.resize(static_cast<std::size_t>(length));
    timeline_->render(tone.sound_begin, std::span<float>(samples_));
    audio_schedule(samples_.data(), static_cast<int>(length), static_cast<double>(tone.sound_begin),
                   static_cast<double>(tone.start_sample), static_cast<double>(tone.end_sample),
                   pitch_hz, static_cast<double>(tone.start_tick), tone.duration_ticks);
    audible_end_ = tone.sound_end;
  } else {
    audio_note_silence(static_cast<double>(tone.start_sample), static_cast<double>(tone.end_sample),
                       pitch_hz, static_cast<double>(tone.start_tick), tone.duration_ticks);
  }
  timeline_->forget_before(tone.sound_begin);
  wait_for_frame(tone.end_sample - lead, rate);
}

void WebToneSink::rest() {
  const int rate = audio_running_rate();
  if (timeline_ && timeline_->sample_rate_hz() == rate && audible_end_ >= 0) {
    const double tail_seconds = kTailSeconds + audio_output_seconds();
    wait_for_frame(audible_end_ + static_cast<std::int64_t>(std::ceil(tail_seconds * rate)), rate);
  }
  timeline_.reset();
  audible_end_ = -1;
  audio_rest();
}

void WebToneSink::wake() {
  woken_at_ = waits_.now();
  if (audio_running_rate() <= 0) {
    audio_wake_soon(kWakeTimeoutMs);
  }
}

void WebToneSink::wait_for_frame(std::int64_t frame, int rate) {
  for (;;) {
    // A context that stops (the page put away) would never reach the frame: give up waiting,
    // and let the next tone begin a new stream.
    if (audio_running_rate() != rate) {
      timeline_.reset();
      return;
    }
    const std::int64_t remaining = frame - static_cast<std::int64_t>(audio_position());
    if (remaining <= 0) {
      return;
    }
    const auto due = std::chrono::nanoseconds(remaining * 1'000'000'000LL / rate);
    waits_.sleep_until(waits_.now() + std::max<Clock::Duration>(due, kShortestWait));
  }
}

}  // namespace tavorin
