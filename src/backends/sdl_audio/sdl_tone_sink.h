#pragma once

#include <cstdint>
#include <memory>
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
// the previous tone follows it exactly as on the virtual clock; a later one starts on the first
// boundary still to be played.
//
// No wait of the program depends on the sound server answering. The device is opened and
// closed on a thread of the sink's own, since a server that stops answering holds SDL's open
// and close (the close joins SDL's audio thread) for as long as it is stuck; the program's thread
// only asks for it and waits a bounded time on its clock. A device that opens too late, or that
// stops taking samples in the middle of a tone, leaves the activity silent at its exact pace on
// the clock's tick grid, with one line in the log; a stuck device is left to that thread rather
// than waited for, and the next activity tries again, so sound comes back with the server.
//
// The device is open only while the program sounds or times something: SDL keeps an open
// device's thread and the sound server busy even while paused, so rest() closes it (and lets
// SDL's audio subsystem go). wake() opens it again at the key that starts what comes next, so
// that it runs silence while the screen answers and the first tone falls on time; a stream opened
// by a play() itself begins with kWakeLeadSeconds of silence before its first tone, which is what
// a waking sound server swallows, never the first element. One thread plays at a time, as the
// program has only one.
class SdlToneSink final : public ToneSink {
 public:
  // Silence at the start of every stream, before its first tone's rise.
  static constexpr double kWakeLeadSeconds = 0.06;
  // How long after it was asked for (at the key, or by the tone itself) a play() waits for the
  // device before sounding its tone silently; the device thread goes on opening, and later tones
  // use the device once it runs. A busy sound server takes a few hundred milliseconds to open a
  // stream now and then: a first tone late is the lesser fault than one not heard.
  static constexpr double kOpenWaitSeconds = 1.0;
  // A device that renders nothing for this long (and at least four of its buffers) is taken as
  // stalled. While a new stream has not yet played its lead the server may still be waking its
  // output, which takes PulseAudio's null sink most of a second after a suspension: then the
  // bound is kWakingStallSeconds, and the first tone is late rather than silent.
  static constexpr double kStallSeconds = 0.2;
  static constexpr double kWakingStallSeconds = 2.5;
  // Samples the device is asked to take at a time while it runs, about 21 ms. Larger buffers
  // wake SDL's thread and the sound server less often, but each tone must be placed a buffer
  // ahead of where the device has asked, and the server holds about a buffer more: a first tone
  // comes two buffers after the key that asked for it. 1024 keeps that within the tick the timer
  // allowed (the grid starts anew there), at half the wake-ups of 512. The program follows the
  // device by the timestamps of its calls, not by the count of samples it has taken, which
  // moves a buffer at a time.
  static constexpr int kWantedBufferSamples = 1024;
  // How long before the device will ask for its tone's last sample play() returns. A training
  // polls a key for a tenth of a second after each character gap and then asks for the next
  // character, which must start on the second tick boundary after the gap, as on the timer:
  // asked before that boundary's rise is due (within 3.8 ms of the tenth of a second, were
  // this 0) but after the first one (at least 51 ms before it).
  static constexpr double kReturnLeadSeconds = 0.02;

  // Makes a sink for the device SDL's own variables choose (SDL_AUDIODRIVER and the rest) and
  // opens it to learn that it works, waiting at most `probe_seconds`, then lets it rest. Always
  // gives a sink: `error` is empty when the device opened, or says why not; a sink whose device
  // did not open is silent at the exact pace until an activity finds the device working.
  // Initialises SDL's audio subsystem only while the device is open, and gives it back when the
  // device closes, so other SDL users can come and go independently. `waits` is the clock
  // play() waits on (a window's clock keeps the window answering); it must outlive the sink.
  static std::unique_ptr<SdlToneSink> make(Clock& waits, std::string& error,
                                           double probe_seconds = 2.0,
                                           int buffer_samples = kWantedBufferSamples);
  // As make(), for callers that want no sink where no device opens.
  static Opened<SdlToneSink> open(Clock& waits, int buffer_samples = kWantedBufferSamples);

  // Closes the device when it can; a device stuck in the sound library is left behind.
  ~SdlToneSink() override;
  SdlToneSink(const SdlToneSink&) = delete;
  SdlToneSink& operator=(const SdlToneSink&) = delete;

  // Returns kReturnLeadSeconds before the tone's last sample is handed to the device, which
  // plays it a device buffer or two later; a program that keeps calling keeps pace with the sound.
  // Without a device, or with one that stalls, the tone's time passes silently on the clock
  // instead.
  void play(int pitch_hz, int duration_ticks) override;

  // Once the last tone has been heard, lets the device close (on the device thread).
  void rest() override;
  // Starts opening the device, unless it is open, and lets this activity try the device again
  // (a device lost is tried by the activity's first tone).
  void wake() override;

  // True while no device is open nor opening.
  bool resting() const;
  int sample_rate_hz() const { return sample_rate_hz_; }
  int buffer_samples() const { return buffer_samples_; }
  const std::string& driver_name() const { return driver_name_; }

  struct Shared;
  struct Stream;

 private:
  SdlToneSink(Clock& waits, int buffer_samples);

  // Asks the device thread for a device, unless it was asked already; notes when.
  void ask_for_device();
  // Waits on the clock until the device thread has opened a device asked for at `asked_at` or
  // failed to, at most until `asked_at + seconds`; the stream, or none.
  Stream* await_stream(Clock::Duration asked_at, double seconds);
  // Sleeps on `waits_` until `sample` has been rendered; false when the device stalled first,
  // after waiting out on the clock what was left of the time to `stalled_until`.
  bool wait_rendered(std::int64_t sample, std::int64_t stalled_until);
  // How far ahead of where the device has asked a tone must be placed: its next call.
  double look_ahead_samples() const;
  // Leaves a stalled stream to the device thread and goes on silently until the next activity.
  void abandon_stream(const char* why);

  Clock& waits_;
  std::shared_ptr<Shared> shared_;
  Stream* stream_ = nullptr;  // the running stream this thread plays into, or none
  int sample_rate_hz_ = 0;
  int buffer_samples_ = 0;
  std::string driver_name_;
  // This activity goes on without sound (the device stalled, or would not open).
  bool silent_ = false;
  // Sound was lost (said in the log) and has not come back yet.
  bool lost_ = false;
  // The next tone follows a key of the student's, not the previous tone: its grid starts anew.
  bool restart_grid_ = false;
  // When the device was last asked for.
  Clock::Duration asked_at_{};
  // Written by play() only: the end of the last audible tone of this stream, or -1.
  std::int64_t audible_end_ = -1;
};

}  // namespace tavorin
