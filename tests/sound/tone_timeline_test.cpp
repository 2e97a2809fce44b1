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
  // Block sizes from one sample up to most of a tick at the lowest rate: what the program sees
  // must not depend on how the device cuts its buffers.
  for (const int rate : kRatesHz) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{64}, std::size_t{400}}) {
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
      // Dot at tick 0, gap 2, dash 4..10, character gap 12..24.
      EXPECT_EQ(played.tones.front().start_tick, 0);
      EXPECT_EQ(played.tones.back().start_tick, 12);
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

TEST(ToneTimelineRender, TonesSoundOnlyWithinTheirSamplesAndSilencesAreSilent) {
  for (const int rate : {44100, 48000}) {
    const Played played = play_through_device(rate, kLetterA08, 512);
    std::int64_t previous_end = 0;
    for (const TimelineTone& tone : played.tones) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, tone at tick " << tone.start_tick);
      // Between tones, and through a silence, every sample is exactly zero.
      EXPECT_EQ(nonzero_extent(played.samples, previous_end, tone.start_sample).first, -1);
      const auto [first, last] = nonzero_extent(played.samples, tone.start_sample, tone.end_sample);
      if (tone.audible) {
        // The ramp starts and ends on exactly zero, so the sound fills all but the end samples.
        EXPECT_EQ(first, tone.start_sample + 1);
        EXPECT_GE(last, tone.end_sample - 2);
      } else {
        EXPECT_EQ(first, -1);
      }
      previous_end = tone.end_sample;
    }
    EXPECT_EQ(nonzero_extent(played.samples, previous_end,
                             static_cast<std::int64_t>(played.samples.size()))
                  .first,
              -1);
  }
}

TEST(ToneTimelineRender, RampsRiseAndFallWithinTheTone) {
  for (const int rate : {44100, 48000}) {
    for (const int pitch : {500, 1000, 1900}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, pitch " << pitch);
      const Played played = play_through_device(rate, {{pitch, 7}}, 512);
      const TimelineTone& tone = played.tones.front();
      const std::vector<float>& s = played.samples;
      const auto at = [&](std::int64_t i) { return s[static_cast<std::size_t>(i)]; };
      const ToneTimeline timeline(rate);
      const std::int64_t ramp = timeline.ramp_samples();
      EXPECT_NEAR(static_cast<double>(ramp), ToneTimeline::kRampSeconds * rate, 1.0);

      EXPECT_LT(std::abs(at(tone.start_sample + 1)), 1e-4);
      EXPECT_LT(std::abs(at(tone.end_sample - 1)), 1e-4);
      // The edge leaves the silence and reaches full amplitude gently: through its first fifth
      // the sound stays below 1.5 % of full amplitude, and from its last fifth on a cycle of the
      // sine peaks within 2 % of it; the fall mirrors the rise.
      const std::int64_t fifth = ramp / 5;
      const auto cycle = static_cast<std::int64_t>(std::ceil(static_cast<double>(rate) / pitch));
      float rise_start = 0.0f;
      float fall_end = 0.0f;
      for (std::int64_t i = 0; i < fifth; ++i) {
        rise_start = std::max(rise_start, std::abs(at(tone.start_sample + i)));
        fall_end = std::max(fall_end, std::abs(at(tone.end_sample - 1 - i)));
      }
      EXPECT_LT(rise_start, 0.015f * ToneTimeline::kAmplitude);
      EXPECT_LT(fall_end, 0.015f * ToneTimeline::kAmplitude);
      float rise_end = 0.0f;
      float fall_start = 0.0f;
      for (std::int64_t i = 0; i < cycle; ++i) {
        rise_end = std::max(rise_end, std::abs(at(tone.start_sample + ramp - fifth + i)));
        fall_start = std::max(fall_start, std::abs(at(tone.end_sample - 1 - ramp + fifth - i)));
      }
      EXPECT_GT(rise_end, 0.98f * ToneTimeline::kAmplitude);
      EXPECT_GT(fall_start, 0.98f * ToneTimeline::kAmplitude);
      // Full amplitude once the ramp is over, and never more.
      float peak = 0.0f;
      for (std::int64_t i = tone.start_sample + ramp; i < tone.end_sample - ramp; ++i) {
        peak = std::max(peak, std::abs(at(i)));
      }
      EXPECT_NEAR(peak, ToneTimeline::kAmplitude, 0.01);
      EXPECT_LE(*std::max_element(s.begin(), s.end()), ToneTimeline::kAmplitude);
    }
  }
}

// The dot is the shortest element and so the one whose edges spread widest: its spectrum at
// each distance from the pitch must lie below these levels (those of the best-shaped keying
// measured among other trainers).
TEST(ToneTimelineRender, KeyClicksOfADotStayBelowTheLevelsAtEachOffset) {
  struct Offset {
    double hz;
    double below_db;
  };
  constexpr Offset kOffsets[] = {{200, -37}, {300, -58}, {500, -72}, {1000, -83}};
  for (const int rate : {44100, 48000}) {
    for (const int pitch : {500, 1000, 1900}) {
      const Played played = play_through_device(rate, {{pitch, 1}}, 512);
      const TimelineTone& dot = played.tones.front();
      const std::span<const float> element(
          played.samples.data() + dot.start_sample,
          static_cast<std::size_t>(dot.end_sample - dot.start_sample));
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
    EXPECT_EQ(tone.end_sample - tone.start_sample, ToneTimeline(44100).tick_boundary(2))
        << c.pitch_hz;
  }
}

TEST(ToneTimeline, DurationsBelowOneTickLastOneTick) {
  for (const int ticks : {0, -3, 1}) {
    ToneTimeline timeline(48000);
    const TimelineTone tone = timeline.add(1000, ticks, 0);
    EXPECT_EQ(tone.duration_ticks, 1) << ticks;
    EXPECT_EQ(tone.end_sample - tone.start_sample, 2636) << ticks;
  }
}

TEST(ToneTimeline, ALateRequestStartsOnTheFirstBoundaryNotYetRendered) {
  ToneTimeline timeline(48000);
  const TimelineTone first = timeline.add(1000, 1, 0);
  EXPECT_EQ(first.start_tick, 0);
  // Still in time for the tick after the previous end, however close to it.
  EXPECT_EQ(timeline.add(1000, 1, timeline.tick_boundary(2)).start_tick, 2);
  // Past it: the next boundary that can still be played, not an earlier one and never between.
  const std::int64_t late = timeline.tick_boundary(6) + 1;
  const TimelineTone after_pause = timeline.add(1000, 2, late);
  EXPECT_EQ(after_pause.start_tick, 7);
  EXPECT_EQ(after_pause.start_sample, timeline.tick_boundary(7));
  EXPECT_EQ(timeline.end_sample(), timeline.tick_boundary(9));
}

}  // namespace
}  // namespace tavorin
