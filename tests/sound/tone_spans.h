#pragma once
// Tones found again on a recording, by where their envelope crosses half amplitude. Shared by
// the sound device's tests and the benchmark.

#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "sound/tone_timeline.h"

namespace tavorin {

// Where a recording's tones cross half amplitude: each [rise, fall) in samples, interpolated
// between samples. The envelope is the tone's own component, averaged over one whole cycle of
// `pitch_hz` twice over (a triangle two cycles wide, which also cancels what an edge's slope
// leaks from twice the pitch), so that it neither depends on the phase nor leans early or late.
inline std::vector<std::pair<double, double>> half_amplitude_spans(
    const std::vector<float>& samples, int pitch_hz, int rate_hz) {
  const auto cycle = static_cast<std::size_t>(rate_hz / pitch_hz);
  // One box average of a complex signal: out[n] is the mean of in[n .. n + cycle).
  const auto box = [cycle](const std::vector<std::complex<double>>& in) {
    std::vector<std::complex<double>> out(in.size() >= cycle ? in.size() - cycle + 1 : 0);
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < in.size(); ++n) {
      sum += in[n];
      if (n >= cycle) {
        sum -= in[n - cycle];
      }
      if (n + 1 >= cycle) {
        out[n + 1 - cycle] = sum / static_cast<double>(cycle);
      }
    }
    return out;
  };
  std::vector<std::complex<double>> mixed(samples.size());
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double angle = 2.0 * std::numbers::pi * pitch_hz * static_cast<double>(n) / rate_hz;
    mixed[n] = static_cast<double>(samples[n]) * std::polar(1.0, -angle);
  }
  const std::vector<std::complex<double>> smooth = box(box(mixed));
  // smooth[m] is centred on sample m + cycle - 1.
  const double offset = static_cast<double>(cycle) - 1.0;
  const double half = 0.5 * ToneTimeline::kAmplitude;
  std::vector<std::pair<double, double>> spans;
  bool on = false;
  for (std::size_t m = 1; m < smooth.size(); ++m) {
    const double level = 2.0 * std::abs(smooth[m]);
    if ((level >= half) != on) {
      const double previous = 2.0 * std::abs(smooth[m - 1]);
      const double crossing =
          static_cast<double>(m - 1) + offset + (half - previous) / (level - previous);
      if (!on) {
        spans.emplace_back(crossing, 0.0);
      } else {
        spans.back().second = crossing;
      }
      on = !on;
    }
  }
  return spans;
}

}  // namespace tavorin
