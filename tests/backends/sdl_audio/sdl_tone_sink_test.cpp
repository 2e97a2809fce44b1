#include "backends/sdl_audio/sdl_tone_sink.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "backends/host/real_clock.h"
#include "sound/tone_spans.h"
#include "sound/tone_timeline.h"

namespace tavorin {
namespace {

// SDL's disk driver writes every buffer the callback fills, in the callback's own format (here
// mono 32-bit floats), to SDL_DISKAUDIOFILE, pausing a buffer's length between writes: the file
// is exactly what a sound card would have been given. Each opening of the device starts the
// file anew. Each test here runs in real time, so each keeps to a few ticks.
class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    write_to(0);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    for (const std::string& path : paths_) {
      std::filesystem::remove(path);
    }
  }

  // Sends the device's next opening to file number `index`.
  void write_to(std::size_t index) {
    while (paths_.size() <= index) {
      char name[] = "/tmp/tavorin-disk-audio-XXXXXX";
      const int fd = mkstemp(name);
      ASSERT_GE(fd, 0);
      close(fd);
      paths_.push_back(name);
    }
    setenv("SDL_DISKAUDIOFILE", paths_[index].c_str(), 1);
  }

  std::vector<float> written(std::size_t index) const {
    std::ifstream file(paths_[index], std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  std::vector<std::string> paths_;
};

struct Request {
  int pitch_hz;
  int duration_ticks;
};

// Lets the device close and waits, in real time as the device runs, until it has.
void rest_and_settle(SdlToneSink& sink, RealClock& clock) {
  sink.rest();
  const auto deadline = clock.now() + std::chrono::seconds(2);
  while (!sink.resting() && clock.now() < deadline) {
    clock.sleep_until(clock.now() + std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(sink.resting());
}

// A dot, an element gap, a two-tick dash at another pitch: about eight ticks in all.
constexpr Request kRequests[] = {{1000, 1}, {10, 1}, {700, 2}};

// What a stream should hold when the program asked for `requests` one after the other, each as
// soon as the previous one had been handed over: the lead of silence, then each tone on the
// first tick boundary after the previous one, rendered exactly.
ToneTimeline expected_stream(int rate, std::span<const Request> requests) {
  ToneTimeline expected(rate);
  const auto lead = static_cast<std::int64_t>(std::ceil(SdlToneSink::kWakeLeadSeconds * rate));
  for (const Request& r : requests) {
    expected.add(r.pitch_hz, r.duration_ticks, lead);
  }
  return expected;
}

// Checks that `written` is `expected` sample for sample, after the silent buffers SDL's audio
// thread writes while the device is still paused (a whole number, usually none or one).
void expect_stream(const std::vector<float>& written, const ToneTimeline& expected,
                   std::int64_t buffer) {
  const int half_edge = expected.half_ramp_samples();
  std::vector<float> reference(static_cast<std::size_t>(expected.end_sample() + half_edge + 1));
  expected.render(0, reference);
  std::size_t fewest_differing = reference.size();
  for (std::int64_t paused = 0; paused <= 4; ++paused) {
    const auto offset = static_cast<std::size_t>(paused * buffer);
    if (written.size() < offset + reference.size()) {
      break;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < offset; ++i) {
      differing += written[i] != 0.0f ? 1 : 0;
    }
    for (std::size_t i = 0; i < reference.size(); ++i) {
      differing += written[offset + i] != reference[i] ? 1 : 0;
    }
    fewest_differing = std::min(fewest_differing, differing);
  }
  EXPECT_EQ(fewest_differing, 0u) << "samples differing from the schedule, of " << reference.size()
                                  << " (" << written.size() << " written)";
}

TEST_F(DiskAudio, WritesTheLeadThenTheTonesOnTheTickGridSampleForSample) {
  int rate = 0;
  std::int64_t buffer = 0;
  {
    RealClock clock;  // the device runs at its own, real pace
    const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
    ASSERT_TRUE(sink) << sink.error();
    EXPECT_EQ(sink->driver_name(), "disk");
    EXPECT_TRUE(sink->resting());  // opened to learn it works, and let go
    rate = sink->sample_rate_hz();
    buffer = sink->buffer_samples();
    for (const Request& r : kRequests) {
      sink->play(r.pitch_hz, r.duration_ticks);
    }
    rest_and_settle(*sink, clock);
  }
  ASSERT_GT(buffer, 0);
  expect_stream(written(0), expected_stream(rate, kRequests), buffer);
}

// A rest closes the device, however long it lasts; the next tone opens a new stream that
// starts with the lead and keeps every tone whole and on its grid. Before closing, the rest lets
// the last tone reach the speaker.
TEST_F(DiskAudio, AToneAfterARestStartsWholeOnTheGridOfANewStream) {
  int rate = 0;
  std::int64_t buffer = 0;
  {
    RealClock clock;
    const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
    ASSERT_TRUE(sink) << sink.error();
    rate = sink->sample_rate_hz();
    buffer = sink->buffer_samples();
    sink->play(1000, 2);
    rest_and_settle(*sink, clock);
    write_to(1);
    for (const Request& r : kRequests) {
      sink->play(r.pitch_hz, r.duration_ticks);
    }
    EXPECT_FALSE(sink->resting());
    rest_and_settle(*sink, clock);
  }
  const Request before_rest[] = {{1000, 2}};
  const ToneTimeline first = expected_stream(rate, before_rest);
  const std::vector<float> first_stream = written(0);
  expect_stream(first_stream, first, buffer);
  EXPECT_GE(static_cast<double>(first_stream.size()),
            static_cast<double>(first.end_sample()) + 0.1 * rate)
      << "the device closed while the tone could still be on its way";
  expect_stream(written(1), expected_stream(rate, kRequests), buffer);
}

// Lesson 1's training at speed 12 as the training loop asks for it, recorded through the disk
// driver: a tenth of a second's key poll, the letter A (dot, element gap, four-tick dash,
// character gap) and the extra character gap, again and again. At half amplitude every tone
// lasts its ticks and every gap its ticks, to within a sample, and no repetition loses a tick:
// the next A starts 24 ticks after the last dash ended, as on the timer.
TEST_F(DiskAudio, ATrainingKeepsEveryToneGapAndPollOnItsTicks) {
  constexpr int kRepetitions = 6;
  int rate = 0;
  int pitch = 0;
  {
    RealClock clock;
    const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
    ASSERT_TRUE(sink) << sink.error();
    rate = sink->sample_rate_hz();
    pitch = rate / 48;  // a whole number of samples a cycle
    sink->wake();       // the count's Enter
    for (int i = 0; i < kRepetitions; ++i) {
      clock.sleep_until(clock.now() + std::chrono::milliseconds(100));
      for (const Request& r : std::vector<Request>{{pitch, 1}, {10, 1}, {pitch, 4}, {10, 10}}) {
        sink->play(r.pitch_hz, r.duration_ticks);
      }
      sink->play(10, 10);
    }
    rest_and_settle(*sink, clock);
  }
  const auto spans = half_amplitude_spans(written(0), pitch, rate);
  ASSERT_EQ(spans.size(), 2u * kRepetitions);
  const double tick = rate * 65536.0 / 1193182.0;
  // A length of whole ticks on the grid of rounded boundaries, measured between interpolated
  // crossings: within a sample of the exact ticks.
  const auto expect_ticks = [&](double length, int ticks, const std::string& what) {
    EXPECT_NEAR(length, ticks * tick, 1.5) << what;
  };
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const bool dot = i % 2 == 0;
    const std::string where = "tone " + std::to_string(i);
    expect_ticks(spans[i].second - spans[i].first, dot ? 1 : 4, where);
    if (i > 0) {
      // Dot to dash: alignment, element gap, alignment. Dash to the next dot: the character
      // gap and the extra one, each after its alignment tick, then the poll's two ticks.
      expect_ticks(spans[i].first - spans[i - 1].second, dot ? 24 : 3, "gap before " + where);
    }
  }
}

TEST(SdlToneSink, NoDeviceGivesTheReasonAndLeavesSdlAsItWas) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  RealClock clock;  // the device runs at its own, real pace
  const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
  EXPECT_FALSE(sink);
  EXPECT_FALSE(sink.error().empty());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlToneSink, TakesAndGivesBackOnlyTheAudioSubsystem) {
  // Another SDL user (a window, say) came first and stays after the sink has gone.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    RealClock clock;  // the device runs at its own, real pace
    const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
    ASSERT_TRUE(sink) << sink.error();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // at rest from the start
    sink->play(1000, 1);  // the dummy driver still calls back at the device's pace
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    rest_and_settle(*sink, clock);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    sink->play(1000, 1);
  }
  // The sink's end waits only briefly for the device thread; it closes the device soon after.
  RealClock clock;
  const auto deadline = clock.now() + std::chrono::seconds(1);
  while (SDL_WasInit(SDL_INIT_AUDIO) != 0 && clock.now() < deadline) {
    clock.sleep_until(clock.now() + std::chrono::milliseconds(5));
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tavorin
