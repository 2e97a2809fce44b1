#pragma once

namespace tavorin {

// Where the console's tone service sends its tones: a sound card, or a recorder in tests.
class ToneSink {
 public:
  virtual ~ToneSink() = default;

  // Waits for the next boundary of the 18.2065 Hz timer-tick grid, then sounds `pitch_hz` for
  // `duration_ticks` whole ticks (at least 1), and returns when that has played. A pitch below
  // 20 Hz is silence of the same length. Consecutive calls join without gaps of their own.
  virtual void play(int pitch_hz, int duration_ticks) = 0;

  // The program has waited for the student a while with nothing timed going on (a menu, a
  // dialog, a field): the sink may let its device rest until the next wake() or play(), once
  // what was asked has been heard. That play() still sounds whole, on the grid, its start later
  // by at most the sink's waking time.
  virtual void rest() {}

  // A key ended a wait with no time limit: what it starts may sound soon, so a resting device
  // should start waking now, without waiting for it, while the screen answers the key. Also the
  // moment a sink that lost its device tries it again.
  virtual void wake() {}
};

}  // namespace tavorin
