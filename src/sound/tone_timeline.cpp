#include "sound/tone_timeline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/timer_ticks.h"

namespace tavorin {

ToneTimeline::ToneTimeline(int sample_rate_hz)
    : sample_rate_hz_(std::max(sample_rate_hz, 1)),
      ramp_samples_(static_cast<int>(
          std::max<long>(1, std::lround(kRampSeconds * static_cast<double>(sample_rate_hz_))))) {
  rise_.resize(static_cast<std::size_t>(2 * ramp_samples_ + 1));
  // The window a0 - a1 cos 2πu + a2 cos 4πu - a3 cos 6πu integrated from 0 to u and divided by
  // its whole integral a0: 0 at u = 0, 1 at u = 1, one half at u = 1/2 (the window is
  // symmetric), with every derivative up to the window's own smoothness continuous at both ends.
  constexpr double a0 = 0.35875;
  constexpr double a1 = 0.48829;
  constexpr double a2 = 0.14128;
  constexpr double a3 = 0.01168;
  constexpr double two_pi = 2.0 * std::numbers::pi;
  const std::size_t last = rise_.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(last);
    const double rise = u - (a1 * std::sin(two_pi * u) / two_pi) / a0 +
                        (a2 * std::sin(2 * two_pi * u) / (2 * two_pi)) / a0 -
                        (a3 * std::sin(3 * two_pi * u) / (3 * two_pi)) / a0;
    rise_[i] = static_cast<float>(std::clamp(rise, 0.0, 1.0));
  }
  rise_.front() = 0.0f;
  rise_[static_cast<std::size_t>(ramp_samples_)] = 0.5f;
  rise_.back() = 1.0f;
}

std::int64_t ToneTimeline::tick_boundary(std::int64_t tick) const {
  const TickMath numerator = static_cast<TickMath>(tick) * sample_rate_hz_ * kTimerDivisor;
  // Rounded to the nearest sample, halves up, so that the grid does not lean early or late.
  return static_cast<std::int64_t>((2 * numerator + kTimerInputHz) / (2 * kTimerInputHz));
}

std::int64_t ToneTimeline::first_tick_from(std::int64_t sample) const {
  if (sample <= 0) {
    return 0;
  }
  // An estimate within one tick of the answer, then settled against the rounded boundaries.
  std::int64_t tick =
      static_cast<std::int64_t>(static_cast<TickMath>(sample) * kTimerInputHz /
                                (static_cast<TickMath>(sample_rate_hz_) * kTimerDivisor));
  while (tick_boundary(tick) < sample) {
    ++tick;
  }
  while (tick > 0 && tick_boundary(tick - 1) >= sample) {
    --tick;
  }
  return tick;
}

TimelineTone ToneTimeline::add(int pitch_hz, int duration_ticks, std::int64_t earliest_sample) {
  const int ticks = std::max(duration_ticks, 1);
  const std::int64_t tick =
      first_tick_from(std::max(end_sample_ + 1, earliest_sample + half_ramp_samples()) - origin_);
  TimelineTone tone;
  tone.start_tick = tick;
  tone.duration_ticks = ticks;
  tone.pitch_hz = pitch_hz;
  // A pitch at or above half the sample rate cannot be represented: it would alias to a wrong,
  // audible pitch, where the speaker would have given an inaudible one.
  tone.audible =
      pitch_hz >= kLowestAudibleHz && static_cast<std::int64_t>(pitch_hz) * 2 < sample_rate_hz_;
  tone.start_sample = origin_ + tick_boundary(tick);
  tone.end_sample = origin_ + tick_boundary(tick + ticks);
  tone.sound_begin = tone.start_sample - half_ramp_samples();
  tone.sound_end = tone.end_sample + half_ramp_samples() + 1;
  tones_.push_back(tone);
  end_sample_ = tone.end_sample;
  return tone;
}

void ToneTimeline::restart_grid(std::int64_t earliest_sample) {
  origin_ = std::max(end_sample_ + 1, earliest_sample + half_ramp_samples());
}

void ToneTimeline::render(std::int64_t position, std::span<float> out) const {
  std::fill(out.begin(), out.end(), 0.0f);
  for (const TimelineTone& tone : tones_) {
    if (tone.audible) {
      render_tone(tone, position, out);
    }
  }
}

void ToneTimeline::forget_before(std::int64_t sample) {
  while (!tones_.empty() && tones_.front().sound_end <= sample) {
    tones_.pop_front();
  }
}

float ToneTimeline::edge(std::int64_t half_samples_in) const {
  // Half samples from where the edge leaves silence: the boundary is ramp_samples_ of them in.
  const std::int64_t index = half_samples_in + ramp_samples_;
  if (index <= 0) {
    return 0.0f;
  }
  const auto last = static_cast<std::int64_t>(rise_.size()) - 1;
  return index >= last ? 1.0f : rise_[static_cast<std::size_t>(index)];
}

void ToneTimeline::render_tone(const TimelineTone& tone, std::int64_t position,
                               std::span<float> out) const {
  const std::int64_t block_end = position + static_cast<std::int64_t>(out.size());
  const std::int64_t first = std::max(position, tone.sound_begin);
  const std::int64_t last = std::min(block_end, tone.sound_end);
  const double radians_per_step = 2.0 * std::numbers::pi / static_cast<double>(sample_rate_hz_);
  for (std::int64_t sample = first; sample < last; ++sample) {
    const std::int64_t index = sample - tone.start_sample;
    // The phase in whole steps of 1/rate of a cycle is exact, so a tone sounds the same however
    // it is cut into blocks and however long it runs; the rise, before the boundary, counts back.
    std::int64_t phase = (tone.pitch_hz * index) % sample_rate_hz_;
    phase += phase < 0 ? sample_rate_hz_ : 0;
    const double wave = std::sin(radians_per_step * static_cast<double>(phase));
    // The rise is centred on the start boundary, the fall on the end boundary.
    const float envelope = std::min(edge(2 * index), edge(2 * (tone.end_sample - sample)));
    out[static_cast<std::size_t>(sample - position)] +=
        kAmplitude * envelope * static_cast<float>(wave);
  }
}

}  // namespace tavorin
