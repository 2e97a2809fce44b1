#pragma once
// Key clicks measured on rendered samples: how far below the tone the spectrum of one keyed
// element lies at a distance from its pitch. Shared by the timeline's tests and the benchmark.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>

namespace tavorin {

// Magnitude of the discrete-time Fourier transform of `samples` at `frequency_hz`.
inline double spectrum_magnitude(std::span<const float> samples, double frequency_hz, int rate_hz) {
  const double step = -2.0 * std::numbers::pi * frequency_hz / rate_hz;
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    sum += static_cast<double>(samples[n]) * std::polar(1.0, step * static_cast<double>(n));
  }
  return std::abs(sum);
}

// The click level at `offset_hz` from `pitch_hz`, in dB relative to the level at the pitch:
// the highest point of the spectrum within 20 Hz either side of the offset, above the pitch and,
// where the tone's mirror image is not nearer, below it. The band spans a sidelobe of a one-tick
// element (about 18 Hz wide), so the figure is the sidelobe's peak, not whatever a null happens to
// give at the exact offset.
inline double key_click_db(std::span<const float> element, int pitch_hz, int rate_hz,
                           double offset_hz) {
  const double tone = spectrum_magnitude(element, pitch_hz, rate_hz);
  double highest = 0;
  // Below the pitch only where the tone's mirror image at -pitch is no nearer than the tone.
  const bool below_too = pitch_hz - (offset_hz + 20) >= offset_hz + 20;
  for (double f = offset_hz - 20; f <= offset_hz + 20; f += 1) {
    highest = std::max(highest, spectrum_magnitude(element, pitch_hz + f, rate_hz));
    if (below_too) {
      highest = std::max(highest, spectrum_magnitude(element, pitch_hz - f, rate_hz));
    }
  }
  return 20.0 * std::log10(highest / tone);
}

}  // namespace tavorin
