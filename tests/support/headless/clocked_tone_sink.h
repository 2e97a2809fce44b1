#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/tone_sink.h"

namespace tavorin {

// One tone as the program asked for it, placed on the tick grid.
struct ToneRecord {
  std::int64_t start_tick = 0;  // the tick boundary it began on
  int duration_ticks = 0;
  int pitch_hz = 0;  // as asked: below 20 Hz it was silence
  bool audible() const { return pitch_hz >= 20; }
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

// The tests' tone sink: no sound, the tone service's timing on a clock (the virtual one), and
// with recording on every tone asked kept.
class ClockedToneSink final : public ToneSink {
 public:
  explicit ClockedToneSink(Clock& clock, bool record = false) : clock_(clock), record_(record) {}

  void play(int pitch_hz, int duration_ticks) override;

  const std::vector<ToneRecord>& tones() const { return tones_; }
  void clear() { tones_.clear(); }

 private:
  Clock& clock_;
  bool record_;
  std::vector<ToneRecord> tones_;
};

}  // namespace tavorin
