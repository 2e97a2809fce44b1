#pragma once
// RANDOM: a 16-bit state word mixed, on every call, with fresh readings of the machine (the
// time of day, the tick count, two words of the program's memory, the display status
// register). It is not a reproducible sequence on a real clock; the state only carries one
// result into the next call.

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace tavorin {

struct DosTime {
  int seconds = 0;     // 0-59
  int hundredths = 0;  // 0-99
};

// Where the mixing reads the machine. Every member must be set.
struct RandomSources {
  std::function<DosTime()> dos_time;
  // The low 16 bits of the timer tick count.
  std::function<std::uint16_t()> tick_word;
  // The 16-bit words at a byte offset 0..32767 of the program's data and of its code.
  std::function<std::uint16_t(std::uint16_t offset)> data_word;
  std::function<std::uint16_t(std::uint16_t offset)> code_word;
  // One read of the display status register at I/O port `port`: bit 0 is set while the
  // display is blanked; bits 1-7 carry the other status bits (bit 3 the vertical retrace).
  std::function<std::uint8_t(int port)> read_port;
};

inline constexpr std::uint16_t kRandomStart = 0x5555;

// One call's mixing: the new state from `state` and what `sources` read now.
std::uint16_t random_mix(std::uint16_t state, const RandomSources& sources, int status_port);

// The stand-ins for the machine readings, all on `clock`: the time of day and the tick count
// taken from the clock's reading, the data and code words from two fixed 64 KiB blocks of
// our own, and the display adapter's status register at the clock's reading. On a clock that stands
// still between reads (the headless one) every read of the register gives the same byte, so the
// result depends only on the state and the time.
RandomSources clock_random_sources(Clock& clock);

class RandomGenerator {
 public:
  explicit RandomGenerator(Clock& clock) : sources_(clock_random_sources(clock)) {}
  explicit RandomGenerator(RandomSources sources) : sources_(std::move(sources)) {}

  std::uint16_t next(int status_port) {
    state_ = random_mix(state_, sources_, status_port);
    return state_;
  }
  std::uint16_t state() const { return state_; }

  // For tests: readings chosen by the caller.
  void set_sources(RandomSources sources) { sources_ = std::move(sources); }

 private:
  RandomSources sources_;
  std::uint16_t state_ = kRandomStart;
};

// The next number of `generator`, sampling the status register at `status_port`: 0..65535,
// or with `as_signed` the same 16 bits read as -32768..32767.
int RANDOM(RandomGenerator& generator, int status_port, bool as_signed = false);

}  // namespace tavorin
