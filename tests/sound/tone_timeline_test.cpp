#include "sound/tone_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "sound/key_click_level.h"

namespace tavorin {
namespace {

constexpr int kRatesHz[] = {8000, 44100, 48000, 96000};

struct Request {
  int pitch_hz;
  int duration_ticks;
};

// The letter A at speed "08" as the sender asks for it: dot, element gap, dash, character gap.
const std::vector<Request> kLetterA08 = {{1000, 1}, {10, 1}, {1000, 7}, {10, 13}};

// What a device would play: a program that asks for each tone as soon as the previous one has
// been handed over, against a callback that renders `block` samples at a time and forgets what
// it has passed, as the SDL sink's does.
struct Played {
  std::vector<TimelineTone> tones;
  std::vector<float> samples;
};

Played play_through_device(int rate_hz, const std::vector<Request>& requests, std::size_t block,
                           std::size_t tail_samples = 4000) {
  ToneTimeline timeline(rate_hz);
  Played played;
  std::vector<float> buffer(block);
  auto render_block = [&] {
    const auto position = static_cast<std::int64_t>(played.samples.size());
    timeline.render(position, buffer);
    played.samples.insert(played.samples.end(), buffer.begin(), buffer.end());
    timeline.forget_before(static_cast<std::int64_t>(played.samples.size()));
  };
  for (const Request& r : requests) {
    played.tones.push_back(timeline.add(r.pitch_hz, r.duration_ticks,
                                        static_cast<std::int64_t>(played.samples.size())));
    while (static_cast<std::int64_t>(played.samples.size()) < played.tones.back().end_sample) {
      render_block();
    }
  }
  while (played.samples.size() <
         static_cast<std::size_t>(played.tones.back().end_sample) + tail_samples) {
    render_block();
  }
  return played;
}

// Nonzero extent [first, last] of samples within [from, to), or {-1, -1}.
std::pair<std::int64_t, std::int64_t> nonzero_extent(const std::vector<float>& samples,
                                                     std::int64_t from, std::int64_t to) {
  std::int64_t first = -1;
  std::int64_t last = -1;
  for (std::int64_t i = from; i < to; ++i) {
    if (samples[static_cast<std::size_t>(i)] != 0.0f) {
      first = first < 0 ? i : first;
      last = i;
    }
  }
  return {first, last};
}

TEST(ToneTimeline, TickBoundariesAreRoundedSamplesOfTheTimerGrid) {
  for (const int rate : kRatesHz) {
    const ToneTimeline timeline(rate);
    for (std::int64_t tick = 0; tick < 20'000; ++tick) {
      const long double exact = static_cast<long double>(tick) * rate * 65536.0L / 1193182.0L;
      ASSERT_EQ(timeline.tick_boundary(tick), std::llround(exact)) << rate << " Hz, tick " << tick;
    }
    // 1193182 ticks are exactly 65536 seconds: the grid never drifts from the sample counter.
    EXPECT_EQ(timeline.tick_boundary(1'193'182), std::int64_t{rate} * 65'536) << rate;
    EXPECT_EQ(timeline.tick_boundary(10 * 1'193'182), std::int64_t{rate} * 655'360) << rate;
  }
  EXPECT_EQ(ToneTimeline(44100).tick_boundary(1), 2422);
  EXPECT_EQ(ToneTimeline(48000).tick_boundary(1), 2636);
  EXPECT_EQ(ToneTimeline(48000).tick_boundary(2), 5273);
}

TEST(ToneTimeline, FirstTickFromFindsTheBoundaryAtOrAfterASample) {
  for (const int rate : kRatesHz) {
    const ToneTimeline timeline(rate);
    EXPECT_EQ(timeline.first_tick_from(-5), 0) << rate;
    EXPECT_EQ(timeline.first_tick_from(0), 0) << rate;
    for (std::int64_t tick = 1; tick < 5'000; ++tick) {
      const std::int64_t boundary = timeline.tick_boundary(tick);
      ASSERT_EQ(timeline.first_tick_from(boundary), tick) << rate << " Hz, tick " << tick;
      ASSERT_EQ(timeline.first_tick_from(boundary - 1), tick) << rate << " Hz, tick " << tick;
      ASSERT_EQ(timeline.first_tick_from(boundary + 1), tick + 1) << rate << " Hz, tick " << tick;
    }
  }
}

TEST(ToneTimeline, ConsecutiveTonesKeepOneTickOfAlignmentAndExactLengths) {
  // Block sizes from one sample up to most of a tick (less half an edge) at the lowest rate: what
  // the program sees must not depend on how the device cuts its buffers.
  for (const int rate : kRatesHz) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{64}, std::size_t{380}}) {
      const Played played = play_through_device(rate, kLetterA08, block);
      const ToneTimeline grid(rate);
      ASSERT_EQ(played.tones.size(), kLetterA08.size());
      for (std::size_t i = 0; i < played.tones.size(); ++i) {
        const TimelineTone& tone = played.tones[i];
        SCOPED_TRACE(testing::Message() << rate << " Hz, block " << block << ", tone " << i);
        EXPECT_EQ(tone.duration_ticks, kLetterA08[i].duration_ticks);
        EXPECT_EQ(tone.start_sample, grid.tick_boundary(tone.start_tick));
        EXPECT_EQ(tone.end_sample, grid.tick_boundary(tone.start_tick + tone.duration_ticks));
        const double exact = tone.duration_ticks * rate * 65536.0 / 1193182.0;
        EXPECT_LE(std::abs(static_cast<double>(tone.end_sample - tone.start_sample) - exact), 1.0);
        if (i > 0) {
          const TimelineTone& previous = played.tones[i - 1];
          EXPECT_EQ(tone.start_tick, previous.start_tick + previous.duration_ticks + 1);
        }
      }
      // The dot's rise cannot begin before sample 0, so it starts on tick 1: gap 3, dash 5..11,
      // character gap 13..25.
      EXPECT_EQ(played.tones.front().start_tick, 1);
      EXPECT_EQ(played.tones.back().start_tick, 13);
    }
  }
}

TEST(ToneTimelineRender, BlockSizeDoesNotChangeASingleSample) {
  for (const int rate : {44100, 48000}) {
    const Played whole = play_through_device(rate, kLetterA08, 1);
    for (const std::size_t block : {std::size_t{37}, std::size_t{512}, std::size_t{2000}}) {
      const Played cut = play_through_device(rate, kLetterA08, block);
      const std::size_t common = std::min(whole.samples.size(), cut.samples.size());
      std::size_t differing = 0;
      for (std::size_t i = 0; i < common; ++i) {
        differing += whole.samples[i] != cut.samples[i] ? 1 : 0;
      }
      EXPECT_EQ(differing, 0u) << rate << " Hz, block " << block;
    }
  }
}

TEST(ToneTimelineRender, TonesSoundOnlyWithinTheirEdgesAndSilencesAreSilent) {
  for (const int rate : {44100, 48000}) {
    const Played played = play_through_device(rate, kLetterA08, 512);
    const int half_edge = ToneTimeline(rate).half_ramp_samples();
    std::int64_t previous_end = 0;
    for (const TimelineTone& tone : played.tones) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, tone at tick " << tone.start_tick);
      EXPECT_EQ(tone.sound_begin, tone.start_sample - half_edge);
      EXPECT_EQ(tone.sound_end, tone.end_sample + half_edge + 1);
      if (!tone.audible) {
        EXPECT_EQ(nonzero_extent(played.samples, tone.sound_begin, tone.sound_end).first, -1);
        continue;
      }
      // Between tones every sample is exactly zero; the edges leave and reach zero within one
      // sample of the sound's extent.
      EXPECT_EQ(nonzero_extent(played.samples, previous_end, tone.sound_begin).first, -1);
      const auto [first, last] = nonzero_extent(played.samples, tone.sound_begin, tone.sound_end);
      EXPECT_LE(first, tone.sound_begin + 1);
      EXPECT_GE(last, tone.sound_end - 2);
      previous_end = tone.sound_end;
    }
    EXPECT_EQ(nonzero_extent(played.samples, previous_end,
                             static_cast<std::int64_t>(played.samples.size()))
                  .first,
              -1);
  }
}

// Where the envelope of `tone`'s samples crosses half of full amplitude near `boundary`, in
// samples, from the samples alone: each sample divided by the tone's own sine (whose phase is 0
// on the start boundary), taken only where the sine is far from zero, and the crossing
// interpolated between the two such samples around it.
double half_amplitude_crossing(const std::vector<float>& samples, const TimelineTone& tone,
                               int rate_hz, std::int64_t boundary, bool rising) {
  const ToneTimeline timeline(rate_hz);
  double before_at = 0;
  double before_level = rising ? 0.0 : 1.0;
  for (std::int64_t i = boundary - timeline.ramp_samples(); i < boundary + timeline.ramp_samples();
       ++i) {
    const double sine = std::sin(2.0 * std::numbers::pi * tone.pitch_hz *
                                 static_cast<double>(i - tone.start_sample) / rate_hz);
    if (std::abs(sine) < 0.5) {
      continue;
    }
    const double level = samples[static_cast<std::size_t>(i)] / (ToneTimeline::kAmplitude * sine);
    if ((level >= 0.5) == rising) {
      return before_at +
             (0.5 - before_level) * (static_cast<double>(i) - before_at) / (level - before_level);
    }
    before_at = static_cast<double>(i);
    before_level = level;
  }
  return -1;
}

// Keying is timed where the envelope crosses half amplitude: there every tone starts and ends on
// its tick boundaries, to the sample, so each tone and each gap lasts its ticks.
TEST(ToneTimelineRender, HalfAmplitudePointsFallOnTheTickBoundaries) {
  // The letter X at speed 12 (dash, dot, dot, the five-tick dash) and a character gap.
  const std::vector<Request> letter_x_12 = {{800, 4}, {10, 1}, {800, 1}, {10, 1},
                                            {800, 1}, {10, 1}, {800, 5}, {10, 10}};
  for (const int rate : {44100, 48000}) {
    for (const std::size_t block : {std::size_t{512}, std::size_t{2048}}) {
      const Played played = play_through_device(rate, letter_x_12, block);
      double previous_fall = -1;
      std::int64_t previous_end = -1;
      for (const TimelineTone& tone : played.tones) {
        if (!tone.audible) {
          continue;
        }
        SCOPED_TRACE(testing::Message()
                     << rate << " Hz, block " << block << ", tone at tick " << tone.start_tick);
        const double rise =
            half_amplitude_crossing(played.samples, tone, rate, tone.start_sample, true);
        const double fall =
            half_amplitude_crossing(played.samples, tone, rate, tone.end_sample, false);
        EXPECT_NEAR(rise, static_cast<double>(tone.start_sample), 0.5);
        EXPECT_NEAR(fall, static_cast<double>(tone.end_sample), 0.5);
        EXPECT_NEAR(fall - rise, static_cast<double>(tone.end_sample - tone.start_sample), 1.0);
        if (previous_fall >= 0) {
          // Each gap here is the element gap between its two ticks of alignment: three ticks.
          const ToneTimeline grid(rate);
          EXPECT_EQ(previous_end, grid.tick_boundary(tone.start_tick - 3));
          EXPECT_NEAR(rise - previous_fall, static_cast<double>(tone.start_sample - previous_end),
                      1.0);
        }
        previous_fall = fall;
        previous_end = tone.end_sample;
      }
    }
  }
}

// The dot is the shortest element and so the one whose edges spread widest: its spectrum at
// each distance from the pitch must lie below these levels, which a raised-cosine edge of the
// same length does not reach.
TEST(ToneTimelineRender, KeyClicksOfADotStayBelowTheLevelsAtEachOffset) {
  struct Offset {
    double hz;
    double below_db;
  };
  constexpr Offset kOffsets[] = {{200, -45}, {300, -80}, {500, -80}, {1000, -80}};
  for (const int rate : {44100, 48000}) {
    for (const int pitch : {500, 1000, 1900}) {
      const Played played = play_through_device(rate, {{pitch, 1}}, 512);
      const TimelineTone& dot = played.tones.front();
      const std::span<const float> element(
          played.samples.data() + dot.sound_begin,
          static_cast<std::size_t>(dot.sound_end - dot.sound_begin));
      for (const Offset& offset : kOffsets) {
        EXPECT_LT(key_click_db(element, pitch, rate, offset.hz), offset.below_db)
            << rate << " Hz, pitch " << pitch << ", " << offset.hz << " Hz away";
      }
    }
  }
}

TEST(ToneTimelineRender, SoundsAtThePitchAsked) {
  for (const int rate : {44100, 48000}) {
    for (const int pitch : {500, 1000, 1900}) {
      const Played played = play_through_device(rate, {{pitch, 13}}, 512);
      const TimelineTone& tone = played.tones.front();
      int crossings = 0;
      for (auto i = tone.start_sample + 1; i < tone.end_sample; ++i) {
        const float a = played.samples[static_cast<std::size_t>(i - 1)];
        const float b = played.samples[static_cast<std::size_t>(i)];
        crossings += (a < 0.0f && b >= 0.0f) ? 1 : 0;
      }
      const double seconds = static_cast<double>(tone.end_sample - tone.start_sample) / rate;
      EXPECT_NEAR(crossings, pitch * seconds, 1.5) << rate << " Hz, pitch " << pitch;
    }
  }
}

TEST(ToneTimeline, PitchesBelowTwentyHertzAndAboveHalfTheRateAreSilent) {
  struct Case {
    int pitch_hz;
    bool audible;
  };
  const Case cases[] = {{0, false},   {10, false},   {19, false},    {20, true},
                        {1000, true}, {22049, true}, {22050, false}, {1'000'000, false}};
  for (const Case& c : cases) {
    const Played played = play_through_device(44100, {{c.pitch_hz, 2}}, 512);
    const TimelineTone& tone = played.tones.front();
    EXPECT_EQ(tone.audible, c.audible) << c.pitch_hz;
    EXPECT_EQ(tone.pitch_hz, c.pitch_hz);
    const bool sounded =
        nonzero_extent(played.samples, 0, static_cast<std::int64_t>(played.samples.size())).first >=
        0;
    EXPECT_EQ(sounded, c.audible) << c.pitch_hz;
    // A silence takes its whole length all the same.
    const ToneTimeline grid(44100);
    EXPECT_EQ(tone.end_sample - tone.start_sample,
              grid.tick_boundary(tone.start_tick + 2) - grid.tick_boundary(tone.start_tick))
        << c.pitch_hz;
  }
}

TEST(ToneTimeline, DurationsBelowOneTickLastOneTick) {
  for (const int ticks : {0, -3, 1}) {
    ToneTimeline timeline(48000);
    const TimelineTone tone = timeline.add(1000, ticks, timeline.tick_boundary(5));
    EXPECT_EQ(tone.duration_ticks, 1) << ticks;
    EXPECT_EQ(tone.start_tick, 6) << ticks;
    EXPECT_EQ(tone.end_sample - tone.start_sample,
              timeline.tick_boundary(7) - timeline.tick_boundary(6))
        << ticks;
  }
}

TEST(ToneTimeline, ALateRequestStartsOnTheFirstBoundaryWhoseRiseIsNotYetRendered) {
  ToneTimeline timeline(48000);
  const int half_edge = timeline.half_ramp_samples();
  const TimelineTone first = timeline.add(1000, 1, timeline.tick_boundary(1) - half_edge);
  EXPECT_EQ(first.start_tick, 1);
  EXPECT_EQ(first.sound_begin, timeline.tick_boundary(1) - half_edge);
  // Still in time for the tick after the previous end, however close to it.
  EXPECT_EQ(timeline.add(1000, 1, timeline.tick_boundary(3) - half_edge).start_tick, 3);
  // Past it: the next boundary that can still be played, not an earlier one and never between.
  const std::int64_t late = timeline.tick_boundary(7) - half_edge + 1;
  const TimelineTone after_pause = timeline.add(1000, 2, late);
  EXPECT_EQ(after_pause.start_tick, 8);
  EXPECT_EQ(after_pause.start_sample, timeline.tick_boundary(8));
  EXPECT_EQ(timeline.end_sample(), timeline.tick_boundary(10));
}

// After a wait of the student's the grid starts where the next tone can: that tone's rise begins
// on the first sample asked for, and the tones after it keep their ticks on the new grid.
TEST(ToneTimeline, ARestartedGridStartsTheNextToneAtOnce) {
  for (const int rate : {44100, 48000}) {
    ToneTimeline timeline(rate);
    timeline.add(1000, 2, 0);
    const std::int64_t earliest = timeline.end_sample() + 12'345;
    timeline.restart_grid(earliest);
    const TimelineTone first = timeline.add(1000, 1, earliest);
    EXPECT_EQ(first.sound_begin, earliest) << rate;
    EXPECT_EQ(first.start_tick, 0) << rate;
    const TimelineTone gap = timeline.add(10, 1, earliest);
    EXPECT_EQ(gap.start_tick, 2) << rate;
    EXPECT_EQ(gap.start_sample, first.start_sample + timeline.tick_boundary(2)) << rate;
    EXPECT_EQ(gap.end_sample - first.end_sample,
              timeline.tick_boundary(3) - timeline.tick_boundary(1))
        << rate;
  }
}

}  // namespace
}  // namespace tavorin
