#pragma once
// What every backend a student works in (the terminal, the window, the page) must do, and the
// waiting they all do the same way, written once here.
//
// The program is single-threaded and spends its time in three kinds of wait: key reads
// (next_key), and tones and delays, both through the program's Clock. A backend gives the
// console itself as display and keyboard, and clock() as the program's clock: every wait,
// whatever it waits for, runs the one loop below, so that the backend keeps answering while the
// program waits. Its promises:
//
// - Paint before it sleeps. The console presents only before a wait (console.h), so whatever a
//   backend has not yet shown is shown before the wait sleeps: a screen is complete whenever
//   the program stops to wait, and each key or step is one refresh. A backend whose picture
//   changes by itself (blinking) paints those changes too, and wakes for them.
// - Keep keys in order. Keys typed while the program is busy, in a tone or outside any wait,
//   are taken in every wait and kept, in the order typed, for the next key read. At most
//   KeyQueue::kCapacity wait at once, as in the PC's keyboard buffer: the keys that come while
//   it is full are dropped, so that a paste cannot hold the program.
// - Throw the stop from any wait. A request to stop (a signal, the window closed, the terminal
//   gone) throws QuitProgram out of whichever wait is running, so that the program unwinds
//   through its destructors at once; quit_status() then gives the status to exit with.
// - Rest and wake the sound. A tone sink given clock() does its waiting through it, and must be
//   safe to leave by QuitProgram. Once the program has waited a while for the student with
//   nothing timed going on, the console tells the sink to rest (tone_sink.h), and the key that
//   ends the wait wakes it.
//
// A backend supplies only what differs: the time it reads (now), taking what has come in
// (take_events: keys into keys(), a stop thrown), painting what is due (paint; a backend that
// paints as it is given each screen has nothing to do), and sleeping until a moment or, when a
// key is awaited, until something comes in (sleep_until). Every hook runs on the program's
// thread.

#include <array>
#include <cstddef>
#include <optional>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"

namespace tavorin {

// Keys typed and not yet taken, in the order typed, as many as the PC's keyboard buffer held.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Keeps `code` behind the others; drops it when kCapacity keys already wait.
  void push(int code);
  // The key typed first, taken out; nothing when none waits.
  std::optional<int> pop();
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  // Notes `at` as the moment the keys pushed since the last call were typed.
  void stamp_new(Clock::Duration at);
  // When the key pop() gave last was typed, as stamped.
  std::optional<Clock::Duration> last_popped_at() const { return last_popped_at_; }

 private:
  std::array<int, kCapacity> codes_{};
  std::array<Clock::Duration, kCapacity> typed_at_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  std::size_t stamped_ = 0;  // of the keys waiting, the first ones stamped
  std::optional<Clock::Duration> last_popped_at_;
};

class InteractiveBackend : public Display, public KeySource {
 public:
  InteractiveBackend();
  InteractiveBackend(const InteractiveBackend&) = delete;
  InteractiveBackend& operator=(const InteractiveBackend&) = delete;

  // Throws QuitProgram when the program was asked to stop.
  std::optional<int> next_key(std::optional<Clock::Duration> deadline) final;
  // A key typed during a tone is taken by the tone's wait: the moment that wait took it.
  std::optional<Clock::Duration> typed_at() const final { return keys_.last_popped_at(); }

  // The clock the console and the tone sink must be given: its time is the backend's, and its
  // sleeps are waits of the backend. Throws QuitProgram from sleep_until when asked to stop.
  Clock& clock() { return waiting_clock_; }

  // After QuitProgram: the status the program exits with, 128 + the number of the signal that
  // stopped it, or 0 when it stopped otherwise (the window closed, the end of input).
  virtual int quit_status() const { return 0; }

 protected:
  // The time the backend's waits are on.
  virtual Clock::Duration now() const = 0;
  // Takes everything that has come in, without sleeping: keys into keys(), what needs a
  // repaint noted; throws QuitProgram when the program was asked to stop.
  virtual void take_events() = 0;
  // Paints what the display does not show yet, and gives the moment the wait must wake by:
  // `deadline`, or sooner where the picture changes by itself. `now` is now().
  virtual std::optional<Clock::Duration> paint(Clock::Duration now,
                                               std::optional<Clock::Duration> deadline) {
    static_cast<void>(now);
    return deadline;
  }
  // Sleeps until `wake` (for ever without one) or, when `for_key`, until something comes in; it
  // may also return sooner, for anything that wants handling. May throw QuitProgram. `now` is
  // now().
  virtual void sleep_until(Clock::Duration now, std::optional<Clock::Duration> wake,
                           bool for_key) = 0;

  KeyQueue& keys() { return keys_; }

  // Every wait of the program: returns at `deadline` (never, without one) or, when `for_key`,
  // once a key waits. Even a wait that is already over takes what has come and paints, so that
  // a program that only ever waits for past moments still answers and sees its keys.
  void wait(std::optional<Clock::Duration> deadline, bool for_key);

 private:
  class WaitingClock final : public Clock {
   public:
    explicit WaitingClock(InteractiveBackend& backend) : backend_(backend) {}
    Duration now() const override { return backend_.now(); }
    void sleep_until(Duration deadline) override { backend_.wait(deadline, /*for_key=*/false); }

   private:
    InteractiveBackend& backend_;
  };

  KeyQueue keys_;
  WaitingClock waiting_clock_{*this};
};

}  // namespace tavorin
