#include "platform/sdl_audio/sdl_tone_sink.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <span>

namespace tavorin {
namespace {

// A rate most devices run at natively; the device may pick another, and the grid follows it.
constexpr int kWantedRateHz = 48'000;
// About 11 ms a buffer: well under the tick of alignment silence before each tone, which is the
// slack the program has to ask for the next tone after the previous one is handed over.
constexpr Uint16 kWantedBufferSamples = 512;

}  // namespace

Opened<SdlToneSink> SdlToneSink::open(Clock& waits) {
  // The terminal (or window) backend owns SIGINT and SIGTERM; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tavorin");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Morse");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Opened<SdlToneSink>::failed(SDL_GetError());
  }
  // From here on the sink owns one reference to the audio subsystem and gives it back.
  std::unique_ptr<SdlToneSink> sink(new SdlToneSink(waits));

  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRateHz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kWantedBufferSamples;
  wanted.callback = &SdlToneSink::fill;
  wanted.userdata = sink.get();
  SDL_AudioSpec obtained{};
  // SDL converts format and channels if the device wants others, so the callback always
  // renders mono floats; the rate is the device's own, so that no resampler smears the edges.
  sink->device_ =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (sink->device_ == 0) {
    return Opened<SdlToneSink>::failed(SDL_GetError());
  }
  sink->sample_rate_hz_ = obtained.freq;
  sink->buffer_samples_ = obtained.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  sink->driver_name_ = driver != nullptr ? driver : "";
  {
    std::lock_guard lock(sink->mutex_);
    sink->timeline_.emplace(obtained.freq);
  }
  // The device opens paused; from now on the callback runs until the device is closed.
  SDL_PauseAudioDevice(sink->device_, 0);
  return sink;
}

SdlToneSink::~SdlToneSink() {
  if (device_ != 0) {
    // Joins SDL's audio thread, so no callback can touch this object afterwards.
    SDL_CloseAudioDevice(device_);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlToneSink::play(int pitch_hz, int duration_ticks) {
  std::int64_t end = 0;
  {
    std::lock_guard lock(mutex_);
    end = timeline_->add(pitch_hz, duration_ticks, rendered_samples_).end_sample;
  }
  // The wait goes through the program's clock, so that a window keeps answering while a tone
  // sounds. Each sleep lasts until the end is due to be rendered; the callback renders a whole
  // buffer at a time, so the last sleeps are at least a quarter of a buffer. SDL keeps calling
  // back even when the device is lost (it discards the output), so the loop always ends.
  const auto quarter_buffer =
      std::chrono::nanoseconds(buffer_samples_ * 250'000'000LL / sample_rate_hz_);
  for (;;) {
    std::int64_t remaining = 0;
    {
      std::lock_guard lock(mutex_);
      remaining = end - rendered_samples_;
    }
    if (remaining <= 0) {
      return;
    }
    const auto due = std::chrono::nanoseconds(remaining * 1'000'000'000LL / sample_rate_hz_);
    waits_.sleep_until(waits_.now() + std::max<Clock::Duration>(due, quarter_buffer));
  }
}

void SdlToneSink::fill(void* self, std::uint8_t* stream, int length_bytes) {
  auto& sink = *static_cast<SdlToneSink*>(self);
  // SDL hands over its buffer in the callback format asked for: mono 32-bit floats.
  const std::span<float> out(reinterpret_cast<float*>(stream),
                             static_cast<std::size_t>(length_bytes) / sizeof(float));
  std::lock_guard lock(sink.mutex_);
  sink.timeline_->render(sink.rendered_samples_, out);
  sink.rendered_samples_ += static_cast<std::int64_t>(out.size());
  sink.timeline_->forget_before(sink.rendered_samples_);
}

}  // namespace tavorin
