#include "backends/sdl_audio/sdl_tone_sink.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "platform/timer_ticks.h"

namespace tavorin {

// What one opened device shares with its callback. It lives until the device thread has closed
// the device, which may be never when the sound library stays stuck: then it is left behind.
struct SdlToneSink::Stream {
  std::mutex mutex;
  // Guarded by mutex: the schedule and the first sample not yet rendered.
  std::optional<ToneTimeline> timeline;
  std::int64_t rendered = 0;
  // Guarded by mutex: where the device stands between its calls. At a call at time t (in
  // seconds of the monotonic clock) the device asks for the samples from `rendered`; `anchor`
  // is the greatest rendered - t * rate seen, let down slowly so as to follow a device slower
  // than the clock, so that anchor + t * rate is how far the device has asked at time t, never
  // behind it by more than a call's jitter, however coarse its buffers.
  bool anchored = false;
  double anchor = 0;
  double last_call = 0;
  // Set once by the device thread before the callback runs.
  int rate = 0;
  int buffer = 0;
};

// What the program's thread and the device thread share, kept alive by both: a device thread
// stuck in the sound library outlives the sink.
struct SdlToneSink::Shared {
  enum class State { closed, opening, open, closing };

  std::mutex mutex;
  std::condition_variable changed;
  // Asked by the program's thread.
  bool want_open = false;
  bool quit = false;
  int wanted_buffer = 0;
  // Kept by the device thread.
  State state = State::closed;
  Stream* stream = nullptr;  // while open
  std::uint64_t opens_tried = 0;
  std::string error;  // why the last open failed
  std::string driver;
  bool done = false;
  std::thread thread;
};

namespace {

using State = SdlToneSink::Shared::State;

// A rate most devices run at natively; the device may pick another, and the grid follows it.
constexpr int kWantedRateHz = 48'000;
// How long after its last sample has been handed over a tone may still be on its way to the
// speaker (SDL's buffer and the sound server's): closing earlier would cut its tail.
constexpr double kOutputLatencySeconds = 0.1;
// How often the program's thread looks whether the device thread has done what was asked.
constexpr auto kDeviceLook = std::chrono::milliseconds(5);
// How long the sink's end waits for the device thread to close a device that still answers.
constexpr auto kCloseAtEnd = std::chrono::milliseconds(20);

// How much slower than the clock a device may run and still be followed, as a fraction.
constexpr double kSlowestDevice = 5e-4;
// How late a device's call may come after the time its predecessors set.
constexpr double kCallJitterSeconds = 0.002;

// The device's own timestamps: the callback runs on SDL's thread, where the program's clock
// has no business; only differences of them are used, to set the program's waits.
double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Clock::Duration seconds(double s) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(s));
}

// SDL's audio subsystem is one per process: two sinks' device threads (one ending, one
// starting) must not open, close, start or quit it at the same time.
std::mutex& sdl_audio_calls() {
  static std::mutex calls;
  return calls;
}

// SDL's audio callback, on SDL's audio thread.
void fill(void* userdata, std::uint8_t* bytes, int length_bytes) {
  auto& stream = *static_cast<SdlToneSink::Stream*>(userdata);
  // SDL hands over its buffer in the callback format asked for: mono 32-bit floats.
  const std::span<float> out(reinterpret_cast<float*>(bytes),
                             static_cast<std::size_t>(length_bytes) / sizeof(float));
  const double now = monotonic_seconds();
  std::lock_guard lock(stream.mutex);
  const double asked = static_cast<double>(stream.rendered) - now * stream.rate;
  stream.anchor =
      stream.anchored
          ? std::max(asked, stream.anchor - kSlowestDevice * (now - stream.last_call) * stream.rate)
          : asked;
  stream.anchored = true;
  stream.last_call = now;
  stream.timeline->render(stream.rendered, out);
  stream.rendered += static_cast<std::int64_t>(out.size());
  stream.timeline->forget_before(stream.rendered);
}

// On the device thread: initialises SDL's audio and opens the device into `stream`.
SDL_AudioDeviceID open_device(SdlToneSink::Stream& stream, int buffer_samples, std::string& error,
                              std::string& driver) {
  // The sink holds one reference to SDL's audio subsystem while its device is open, and none
  // at rest: a resting program keeps no connection to the sound server and no thread for it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRateHz;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = static_cast<Uint16>(std::clamp(buffer_samples, 64, 16384));
  wanted.callback = &fill;
  wanted.userdata = &stream;
  SDL_AudioSpec obtained{};
  // SDL converts format and channels if the device wants others, so the callback always
  // renders mono floats; the rate is the device's own, so that no resampler smears the edges.
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver = name != nullptr ? name : "";
  stream.rate = obtained.freq;
  stream.buffer = obtained.samples;
  {
    std::lock_guard lock(stream.mutex);
    stream.timeline.emplace(obtained.freq);
  }
  // The device opens paused; from now on the callback runs until the device is closed.
  SDL_PauseAudioDevice(device, 0);
  return device;
}

// The device thread: brings the device to what the program's thread wants, one call at a time.
// Every SDL audio call of the sink is made here, so a call the sound library never returns from
// holds only this thread.
void run_device_thread(const std::shared_ptr<SdlToneSink::Shared>& shared) {
  SDL_AudioDeviceID device = 0;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] {
      return shared->quit || (shared->want_open && shared->state == State::closed) ||
             (!shared->want_open && shared->state == State::open);
    });
    if (shared->state == State::open && (shared->quit || !shared->want_open)) {
      shared->state = State::closing;
      SdlToneSink::Stream* stream = shared->stream;
      shared->stream = nullptr;
      lock.unlock();
      {
        // Joins SDL's audio thread, so no callback can touch the stream afterwards.
        const std::lock_guard sdl(sdl_audio_calls());
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      }
      delete stream;
      device = 0;
      lock.lock();
      shared->state = State::closed;
      shared->changed.notify_all();
    } else if (shared->quit) {
      break;
    } else if (shared->want_open && shared->state == State::closed) {
      shared->state = State::opening;
      const int buffer = shared->wanted_buffer;
      lock.unlock();
      auto stream = std::make_unique<SdlToneSink::Stream>();
      std::string error;
      std::string driver;
      {
        const std::lock_guard sdl(sdl_audio_calls());
        device = open_device(*stream, buffer, error, driver);
      }
      lock.lock();
      ++shared->opens_tried;
      if (device != 0) {
        shared->stream = stream.release();
        shared->driver = driver;
        shared->state = State::open;
      } else {
        shared->error = error;
        shared->want_open = false;
        shared->state = State::closed;
      }
      shared->changed.notify_all();
    }
  }
  shared->done = true;
  shared->changed.notify_all();
  lock.unlock();
  // SDL keeps per-thread state (its error text) for threads it did not make until told.
  SDL_TLSCleanup();
}

}  // namespace

SdlToneSink::SdlToneSink(Clock& waits, int buffer_samples)
    : waits_(waits), shared_(std::make_shared<Shared>()) {
  shared_->wanted_buffer = buffer_samples;
  shared_->thread = std::thread(run_device_thread, shared_);
}

std::unique_ptr<SdlToneSink> SdlToneSink::make(Clock& waits, std::string& error,
                                               double probe_seconds, int buffer_samples) {
  // The terminal (or window) backend owns SIGINT and SIGTERM; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tavorin");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Morse");
  std::unique_ptr<SdlToneSink> sink(new SdlToneSink(waits, buffer_samples));
  error.clear();
  sink->ask_for_device();
  if (sink->await_stream(sink->asked_at_, probe_seconds) == nullptr) {
    std::lock_guard lock(sink->shared_->mutex);
    error = sink->shared_->opens_tried > 0 ? sink->shared_->error
                                           : "the sound device did not open in time";
  }
  // Nothing sounds before the first play(): the start-up screens wait at no cost.
  sink->rest();
  sink->lost_ = !error.empty();
  return sink;
}

Opened<SdlToneSink> SdlToneSink::open(Clock& waits, int buffer_samples) {
  std::string error;
  std::unique_ptr<SdlToneSink> sink = make(waits, error, 2.0, buffer_samples);
  if (!error.empty()) {
    return Opened<SdlToneSink>::failed("Sem som: nenhum dispositivo de áudio abriu.", error);
  }
  // Settled before the sink is handed over: the device closed again, its subsystem let go.
  const auto deadline = waits.now() + seconds(1.0);
  while (!sink->resting() && waits.now() < deadline) {
    waits.sleep_until(waits.now() + kDeviceLook);
  }
  return sink;
}

SdlToneSink::~SdlToneSink() {
  std::unique_lock lock(shared_->mutex);
  shared_->quit = true;
  shared_->want_open = false;
  shared_->changed.notify_all();
  // A bounded wait, outside the program's clock: the program is ending, and a stop request
  // must end it at once. A device that still answers closes well within it.
  const bool done = shared_->changed.wait_for(lock, kCloseAtEnd, [&] { return shared_->done; });
  lock.unlock();
  if (done) {
    shared_->thread.join();
  } else {
    // Stuck in the sound library: the thread keeps what it shares, and ends with the process.
    shared_->thread.detach();
  }
}

bool SdlToneSink::resting() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->state == State::closed && !shared_->want_open;
}

void SdlToneSink::wake() {
  silent_ = false;
  restart_grid_ = true;
  // A device that was lost is tried again by the next tone, not by every key of a menu: each try
  // of a missing device costs the sound libraries' start and their complaints in the log.
  if (stream_ != nullptr || lost_) {
    return;
  }
  ask_for_device();
}

void SdlToneSink::ask_for_device() {
  std::lock_guard lock(shared_->mutex);
  if (!shared_->want_open) {
    shared_->want_open = true;
    asked_at_ = waits_.now();
    shared_->changed.notify_all();
  }
}

SdlToneSink::Stream* SdlToneSink::await_stream(Clock::Duration asked_at, double wait_seconds) {
  const Clock::Duration deadline = asked_at + seconds(wait_seconds);
  for (;;) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->state == State::open) {
        Stream* stream = shared_->stream;
        sample_rate_hz_ = stream->rate;
        buffer_samples_ = stream->buffer;
        driver_name_ = shared_->driver;
        return stream;
      }
      // Refused: the device thread has given up what was asked.
      if (!shared_->want_open && shared_->state == State::closed) {
        return nullptr;
      }
    }
    const Clock::Duration now = waits_.now();
    if (now >= deadline) {
      return nullptr;
    }
    waits_.sleep_until(std::min(deadline, now + kDeviceLook));
  }
}

void SdlToneSink::play(int pitch_hz, int duration_ticks) {
  if (stream_ == nullptr && !silent_) {
    ask_for_device();
    stream_ = await_stream(asked_at_, kOpenWaitSeconds);
    if (stream_ != nullptr) {
      audible_end_ = -1;
      if (lost_) {
        std::fprintf(stderr, "tavorin: sound is back (%s)\n", driver_name_.c_str());
        lost_ = false;
      }
    } else {
      bool refused = false;
      std::string error;
      {
        std::lock_guard lock(shared_->mutex);
        refused = !shared_->want_open;
        error = shared_->error;
      }
      // A refusal stands for this activity; a device still opening is looked at again by the
      // next tone, without waiting.
      silent_ = refused;
      if (!lost_) {
        std::fprintf(stderr, "tavorin: %s; going on silently\n",
                     refused ? ("the sound device does not open: " + error).c_str()
                             : "the sound device did not open in time");
        lost_ = true;
      }
    }
  }
  if (stream_ == nullptr) {
    wait_out_tone(waits_, duration_ticks, [](std::int64_t, int) {});
    return;
  }
  TimelineTone tone;
  {
    std::lock_guard lock(stream_->mutex);
    const auto lead = static_cast<std::int64_t>(std::ceil(kWakeLeadSeconds * sample_rate_hz_));
    std::int64_t earliest = std::max(stream_->rendered, lead);
    if (stream_->anchored) {
      // The device asks for a buffer at a time: what it has not asked for yet by the end of its
      // next call is still free.
      earliest = std::max(earliest, static_cast<std::int64_t>(std::ceil(
                                        stream_->anchor + monotonic_seconds() * sample_rate_hz_ +
                                        look_ahead_samples())));
    }
    if (restart_grid_) {
      // The first tone after the student's key starts as soon as it can: the tick of alignment
      // the timer would have added is the sound's own latency.
      stream_->timeline->restart_grid(earliest);
      restart_grid_ = false;
    }
    tone = stream_->timeline->add(pitch_hz, duration_ticks, earliest);
  }
  if (tone.audible) {
    audible_end_ = tone.sound_end;
  }
  const auto early = static_cast<std::int64_t>(kReturnLeadSeconds * sample_rate_hz_);
  if (!wait_rendered(tone.end_sample - early, tone.end_sample)) {
    abandon_stream("the sound device stopped taking samples");
  }
}

void SdlToneSink::rest() {
  if (stream_ != nullptr && audible_end_ >= 0) {
    // Until the tail has been handed over, not only asked for.
    const auto tail = static_cast<std::int64_t>(
        std::ceil(kOutputLatencySeconds * sample_rate_hz_ + look_ahead_samples()));
    wait_rendered(audible_end_ + tail, audible_end_ + tail);
  }
  stream_ = nullptr;
  audible_end_ = -1;
  silent_ = false;
  std::lock_guard lock(shared_->mutex);
  shared_->want_open = false;
  shared_->changed.notify_all();
}

void SdlToneSink::abandon_stream(const char* why) {
  std::fprintf(stderr, "tavorin: %s; going on silently\n", why);
  lost_ = true;
  silent_ = true;
  stream_ = nullptr;
  audible_end_ = -1;
  // The device thread closes it once the sound library lets go; until then this thread never
  // touches it again.
  std::lock_guard lock(shared_->mutex);
  shared_->want_open = false;
  shared_->changed.notify_all();
}

double SdlToneSink::look_ahead_samples() const {
  return buffer_samples_ + kCallJitterSeconds * sample_rate_hz_;
}

bool SdlToneSink::wait_rendered(std::int64_t sample, std::int64_t stalled_until) {
  // The wait goes through the program's clock, so that a window keeps answering while a tone
  // sounds. It ends when the device, by the end of its next call, will have asked for `sample`:
  // from the device's timestamps, so that the program's pace does not jump with its buffers.
  // A device that has not called for longer than the stall bound is taken as stalled: what was
  // left of the time to `stalled_until` then passes on the clock.
  const double rate = sample_rate_hz_;
  const auto woken = static_cast<std::int64_t>(std::ceil(kWakeLeadSeconds * rate)) +
                     4 * static_cast<std::int64_t>(buffer_samples_);
  const double started = monotonic_seconds();
  for (;;) {
    std::int64_t rendered = 0;
    bool anchored = false;
    double anchor = 0;
    double last_call = 0;
    {
      std::lock_guard lock(stream_->mutex);
      rendered = stream_->rendered;
      anchored = stream_->anchored;
      anchor = stream_->anchor;
      last_call = stream_->last_call;
    }
    const double now = monotonic_seconds();
    // Where the program stands on the stream, in samples.
    const double at = anchored ? anchor + now * rate + look_ahead_samples() : 0.0;
    if (anchored && at >= static_cast<double>(sample)) {
      return true;
    }
    const double bound = std::max(rendered < woken ? kWakingStallSeconds : kStallSeconds,
                                  4.0 * buffer_samples_ / rate);
    const double quiet_since = anchored ? last_call : started;
    if (now - quiet_since >= bound) {
      const double stood = anchored ? anchor + last_call * rate + look_ahead_samples() : 0.0;
      const double left = std::max(0.0, static_cast<double>(stalled_until) - stood) / rate;
      waits_.sleep_until(waits_.now() + seconds(quiet_since + left - now));
      return false;
    }
    const double due = anchored ? (static_cast<double>(sample) - at) / rate : 0.001;
    waits_.sleep_until(waits_.now() +
                       seconds(std::min(std::max(due, 0.001), quiet_since + bound - now)));
  }
}

}  // namespace tavorin
