#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/opened.h"
#include "platform/tone_sink.h"
#include "sound/tone_timeline.h"

namespace tavorin {

// The tone service through an SDL audio device. The device's sample counter is the clock of
// the sound: tones are placed on the tick grid laid out in samples, and the device's callback
// renders them, so every tone and silence lasts exactly its number of samples, whenever the
// program's thread happens to run. A request made within the tick of alignment silence after
// the previous tone (less one device buffer) follows it exactly as on the virtual clock; a
// later one starts on the first boundary still to be played.
//
// The device is open only while the program sounds or times something: SDL keeps an open
// device's thread and the sound server busy even while paused, so rest() closes it (and lets
// SDL's audio subsystem go), and the next play() opens it again. A freshly opened stream begins
// with kWakeLeadSeconds of silence before its first tick boundary: a sound server wakes its
// suspended output for a new stream, and what a waking output swallows is that silence, never the
// first element. One thread plays at a time, as the program has only one.
class SdlToneSink final : public ToneSink {
 public:
  // Silence at the start of every stream, before its first tone's tick boundary.
  static constexpr double kWakeLeadSeconds = 0.25;

  // Opens the audio device SDL's own variables choose (SDL_AUDIODRIVER and the rest) to learn
  // that it works, and lets it rest; or gives none with SDL's reason when no device opens.
  // Initialises only SDL's audio subsystem, while the device is open, and gives it back when
  // the device closes, so other SDL users can come and go independently. `waits` is the clock
  // play() waits on (a window's clock keeps the window answering); it must outlive the sink.
  static Opened<SdlToneSink> open(Clock& waits);

  ~SdlToneSink() override;
  SdlToneSink(const SdlToneSink&) = delete;
  SdlToneSink& operator=(const SdlToneSink&) = delete;

  // Returns once the tone's last sample has been handed to the device, which plays it one
  // device buffer later; a program that keeps calling keeps pace with the sound. Should the
  // device no longer open, the tone's time passes silently on the clock's tick grid instead.
  void play(int pitch_hz, int duration_ticks) override;

  // Closes the device once the last tone has been heard (at once when it ended long enough
  // ago, as after the sender's character gap).
  void rest() override;

  bool resting() const { return device_ == 0; }
  int sample_rate_hz() const { return sample_rate_hz_; }
  int buffer_samples() const { return buffer_samples_; }
  const std::string& driver_name() const { return driver_name_; }

 private:
  explicit SdlToneSink(Clock& waits) : waits_(waits) {}

  // Opens the device, starts a new timeline at sample 0 and lets the callback run.
  bool open_device(std::string& error);
  void close_device();
  // Sleeps on `waits_` until `sample` has been handed to the device.
  void wait_rendered(std::int64_t sample);

  // SDL's audio callback, on SDL's audio thread: `self` is the sink.
  static void fill(void* self, std::uint8_t* stream, int length_bytes);

  std::uint32_t device_ = 0;  // 0 while resting
  int sample_rate_hz_ = 0;
  int buffer_samples_ = 0;
  std::string driver_name_;
  bool reopen_failed_ = false;

  Clock& waits_;
  // Written by play() only: the end of the last audible tone of this stream, or -1.
  std::int64_t audible_end_ = -1;
  std::mutex mutex_;
  // Guarded by mutex_: the schedule and the first sample not yet rendered.
  std::optional<ToneTimeline> timeline_;
  std::int64_t rendered_samples_ = 0;
};

}  // namespace tavorin
