#pragma once
// The tone service's sound, as a function of the sample counter: tones are placed on the timer-tick
// grid laid out in samples, and any block of samples can be rendered from the schedule alone.
// No device and no clock: the sample counter is the time.

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace tavorin {

// One tone (or silence) as placed on the timeline. Its ticks run over the samples
// [start_sample, end_sample); the sound itself, edges included, over [sound_begin, sound_end),
// half an edge wider on each side.
struct TimelineTone {
  std::int64_t start_tick = 0;
  int duration_ticks = 0;
  int pitch_hz = 0;
  bool audible = false;
  std::int64_t start_sample = 0;
  std::int64_t end_sample = 0;
  std::int64_t sound_begin = 0;
  std::int64_t sound_end = 0;
};

class ToneTimeline {
 public:
  // Peak amplitude of a tone, in full scale: loud enough to hear, with room for a mixer.
  static constexpr float kAmplitude = 0.5f;
  // Length of the rise and of the fall. Keying is timed where the envelope crosses half
  // amplitude, so each edge is centred on its tick boundary: the rise begins half an edge
  // before the tone's first sample and the fall ends half an edge after its last, and the tone
  // is above half amplitude for exactly its ticks. The edge is the running integral of a
  // four-term Blackman-Harris window, whose spectrum falls off far faster than a raised
  // cosine's: a one-tick dot's key clicks stay more than 45 dB below the tone 200 Hz away and
  // more than 80 dB below it from 300 Hz on, while the rise from a tenth to nine tenths of full
  // amplitude takes 4.3 ms, so a dot still sounds as a dot.
  static constexpr double kRampSeconds = 0.012;
  // Below this a pitch is a silent wait, as the tone service requires.
  static constexpr int kLowestAudibleHz = 20;

  explicit ToneTimeline(int sample_rate_hz);

  int sample_rate_hz() const { return sample_rate_hz_; }
  int ramp_samples() const { return ramp_samples_; }
  // Samples of a rise before its tone's start boundary (and of a fall after its end).
  int half_ramp_samples() const { return ramp_samples_ / 2; }

  // The sample on which tick `tick` begins: round(tick * rate * 65536 / 1193182), on the grid
  // from sample 0 (a restarted grid is this one shifted).
  std::int64_t tick_boundary(std::int64_t tick) const;
  // The first tick whose boundary is at or after `sample`.
  std::int64_t first_tick_from(std::int64_t sample) const;

  // Places the next tone: on the first tick boundary strictly after the end of the previous tone
  // (so consecutive tones keep the one tick of alignment silence the hardware timer gave), and
  // late enough that its rise begins at or after `earliest_sample`, the first sample not yet
  // handed to the device. A duration below one tick counts as one. Returns the placement.
  TimelineTone add(int pitch_hz, int duration_ticks, std::int64_t earliest_sample);

  // Starts the tick grid anew where a tone whose rise begins at `earliest_sample` would start,
  // so that the next tone starts there: for the first tone after a wait of the student's, whose
  // phase against the timer no rhythm fixes (any phase is one the timer could have had). Later
  // tones count their ticks from there; the previous ones keep their samples.
  void restart_grid(std::int64_t earliest_sample);

  // Writes samples [position, position + out.size()) of the schedule: tones where placed,
  // silence elsewhere. The same sample always renders the same value whatever the block size.
  void render(std::int64_t position, std::span<float> out) const;

  // Drops the tones whose sound ends at or before `sample`; they can no longer be rendered
  // afterwards.
  void forget_before(std::int64_t sample);

  // End of the last tone placed, or -1 before the first.
  std::int64_t end_sample() const { return end_sample_; }

 private:
  void render_tone(const TimelineTone& tone, std::int64_t position, std::span<float> out) const;
  float edge(std::int64_t half_samples_in) const;

  int sample_rate_hz_;
  int ramp_samples_;
  // The rise sampled every half sample, from exactly 0 to exactly 1, so that its middle falls on
  // a sample whether the edge's length in samples is even or odd.
  std::vector<float> rise_;
  std::deque<TimelineTone> tones_;
  std::int64_t end_sample_ = -1;
  std::int64_t origin_ = 0;  // the sample of the grid's tick 0
};

}  // namespace tavorin
