#include "backends/sdl_audio/sdl_tone_sink.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>

#include "platform/timer_ticks.h"

namespace tavorin {
namespace {

// A rate most devices run at natively; the device may pick another, and the grid follows it.
constexpr int kWantedRateHz = 48'000;
// About 11 ms a buffer: well under the tick of alignment silence before each tone, which is the
// slack the program has to ask for the next tone after the previous one is handed over.
constexpr Uint16 kWantedBufferSamples = 512;
// How long after its last sample has been handed over a tone may still be on its way to the
// speaker (SDL's buffer and the sound server's): closing earlier would cut its tail.
constexpr double kOutputLatencySeconds = 0.1;

}  // namespace

Opened<SdlToneSink> SdlToneSink::open(Clock& waits) {
  // The terminal (or window) backend owns SIGINT and SIGTERM; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tavorin");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Morse");
  std::unique_ptr<SdlToneSink> sink(new SdlToneSink(waits));
  std::string error;
  if (!sink->open_device(error)) {
    return Opened<SdlToneSink>::failed("Sem som: nenhum dispositivo de áudio abriu.", error);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  sink->driver_name_ = driver != nullptr ? driver : "";
  // Nothing sounds before the first play(): the start-up screens wait at no cost.
  sink->close_device();
  return sink;
}

SdlToneSink::~SdlToneSink() {
  close_device();
}

bool SdlToneSink::open_device(std::string& error) {
  // The sink holds one reference to SDL's audio subsystem while its device is open, and none
  // at rest: a resting program keeps no connection to the sound server and no thread for it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRateHz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kWantedBufferSamples;
  wanted.callback = &SdlToneSink::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts format and channels if the device wants others, so the callback always
  // renders mono floats; the rate is the device's own, so that no resampler smears the edges.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sample_rate_hz_ = obtained.freq;
  buffer_samples_ = obtained.samples;
  audible_end_ = -1;
  {
    std::lock_guard lock(mutex_);
    timeline_.emplace(obtained.freq);
    rendered_samples_ = 0;
  }
  // The device opens paused; from now on the callback runs until the device is closed.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlToneSink::close_device() {
  if (device_ != 0) {
    // Joins SDL's audio thread, so no callback can touch this object afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlToneSink::play(int pitch_hz, int duration_ticks) {
  if (device_ == 0 && !reopen_failed_) {
    std::string error;
    if (!open_device(error)) {
      // Said once, in the log; the program goes on at its pace, silently.
      std::fprintf(stderr, "tavorin: the sound device no longer opens: %s\n", error.c_str());
      reopen_failed_ = true;
    }
  }
  if (device_ == 0) {
    wait_out_tone(waits_, duration_ticks, [](std::int64_t, int) {});
    return;
  }
  TimelineTone tone;
  {
    std::lock_guard lock(mutex_);
    const auto lead = static_cast<std::int64_t>(std::ceil(kWakeLeadSeconds * sample_rate_hz_));
    tone = timeline_->add(pitch_hz, duration_ticks, std::max(rendered_samples_, lead));
  }
  if (tone.audible) {
    audible_end_ = tone.end_sample;
  }
  wait_rendered(tone.end_sample);
}

void SdlToneSink::rest() {
  if (device_ == 0) {
    return;
  }
  if (audible_end_ >= 0) {
    wait_rendered(audible_end_ +
                  static_cast<std::int64_t>(std::ceil(kOutputLatencySeconds * sample_rate_hz_)));
  }
  close_device();
}

void SdlToneSink::wait_rendered(std::int64_t sample) {
  // The wait goes through the program's clock, so that a window keeps answering while a tone
  // sounds. Each sleep lasts until the sample is due to be rendered; the callback renders a
  // whole buffer at a time, so the last sleeps are at least a quarter of a buffer. SDL keeps
  // calling back even when the device is lost (it discards the output), so the loop always
  // ends.
  const auto quarter_buffer =
      std::chrono::nanoseconds(buffer_samples_ * 250'000'000LL / sample_rate_hz_);
  for (;;) {
    std::int64_t remaining = 0;
    {
      std::lock_guard lock(mutex_);
      remaining = sample - rendered_samples_;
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
