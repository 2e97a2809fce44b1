#include "platform/sdl_audio/sdl_tone_sink.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/real_clock.h"
#include "platform/sdl_audio/tone_timeline.h"

namespace tavorin {
namespace {

// SDL's disk driver writes every buffer the callback fills, in the callback's own format (here
// mono 32-bit floats), to SDL_DISKAUDIOFILE, pausing a buffer's length between writes: the file
// is exactly what a sound card would have been given. Each test here runs in real time, so each
// keeps to a few ticks.
class DiskAudio : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tavorin-disk-audio-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(path_);
  }

  std::vector<float> written() const {
    std::ifstream file(path_, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }

  std::string path_;
};

TEST_F(DiskAudio, WritesTheTonesOnTheTickGridSampleForSample) {
  struct Request {
    int pitch_hz;
    int duration_ticks;
  };
  // A dot, an element gap, a two-tick dash at another pitch: about eight ticks in all.
  const Request requests[] = {{1000, 1}, {10, 1}, {700, 2}};
  int rate = 0;
  std::int64_t buffer = 0;
  {
    RealClock clock;  // the device runs at its own, real pace
    const Opened<SdlToneSink> sink = SdlToneSink::open(clock);
    ASSERT_TRUE(sink) << sink.error();
    EXPECT_EQ(sink->driver_name(), "disk");
    rate = sink->sample_rate_hz();
    buffer = sink->buffer_samples();
    for (const Request& r : requests) {
      sink->play(r.pitch_hz, r.duration_ticks);
    }
  }
  const std::vector<float> written_samples = written();
  ASSERT_GT(buffer, 0);

  // SDL's audio thread writes silent buffers while the device is still paused, before the sink's
  // timeline (its first callback) begins: a whole number of buffers, usually none or one. The
  // first tone starts wherever the program found the timeline, on a boundary, with its ramp
  // starting on exactly zero.
  const auto first_sound = std::find_if(written_samples.begin(), written_samples.end(),
                                        [](float s) { return s != 0.0f; });
  ASSERT_NE(first_sound, written_samples.end()) << "nothing sounded";
  const auto start_in_file = static_cast<std::int64_t>(first_sound - written_samples.begin()) - 1;
  ToneTimeline expected(rate);
  std::int64_t lead_in = 0;
  while (lead_in <= start_in_file && expected.tick_boundary(expected.first_tick_from(
                                         start_in_file - lead_in)) != start_in_file - lead_in) {
    lead_in += buffer;
  }
  ASSERT_LE(lead_in, start_in_file) << "the first tone is off the tick grid";
  EXPECT_LE(lead_in, 4 * buffer) << "more paused buffers than SDL's start-up accounts for";
  const std::vector<float> samples(written_samples.begin() + lead_in, written_samples.end());
  const std::int64_t start = start_in_file - lead_in;
  const std::int64_t start_tick = expected.first_tick_from(start);

  // From there on, each request follows the previous one after one tick of alignment, and the
  // file holds exactly what the renderer makes of that schedule.
  std::int64_t tick = start_tick;
  for (const Request& r : requests) {
    EXPECT_EQ(expected.add(r.pitch_hz, r.duration_ticks, start).start_tick, tick);
    tick += r.duration_ticks + 1;
  }
  ASSERT_GE(static_cast<std::int64_t>(samples.size()), expected.end_sample())
      << "the last tone was not all written";
  std::vector<float> reference(samples.size());
  expected.render(0, reference);
  std::size_t differing = 0;
  std::size_t first_difference = samples.size();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != reference[i]) {
      first_difference = std::min(first_difference, i);
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0u) << "first at sample " << first_difference << " of " << samples.size()
                           << ", after " << lead_in << " samples written while paused";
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
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sink->play(1000, 1);  // the dummy driver still calls back at the device's pace
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace tavorin
