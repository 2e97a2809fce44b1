/*
 * Mixes a 16-bit state with readings of the machine and returns the result as the next state.
 * random_mix takes its readings through the RandomSources callbacks, so the same steps run on
 * clock-driven or caller-chosen values; clock_random_sources builds the clock-driven set. The
 * readings are chained: state, time and ticks pick the memory words, those words help set the
 * number of mixing passes, and the status samples adjust the final value. RANDOM advances a
 * generator once and chooses how its 16 bits are read.
 */
#include "native/random.h"

#include <array>
#include <chrono>

#include "native/video_adapter.h"
#include "platform/timer_ticks.h"

namespace tavorin {
namespace {

constexpr int kStatusSamples = 500;

std::uint16_t rotate_right(std::uint16_t value, unsigned count) {
  count %= 16;
  if (count == 0) {
    return value;
  }
  return static_cast<std::uint16_t>((value >> count) | (value << (16 - count)));
}

std::uint16_t rotate_left(std::uint16_t value, unsigned count) {
  return rotate_right(value, (16 - count % 16) % 16);
}

std::uint8_t low_byte(std::uint16_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high_byte(std::uint16_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}
std::uint16_t word(unsigned high, unsigned low) {
  return static_cast<std::uint16_t>(((high & 0xFF) << 8) | (low & 0xFF));
}

// A pass of the mixing of D with count `count`.
std::uint16_t mix_pass(std::uint16_t d, unsigned count) {
  // Rotate, swap bytes, invert the low byte, rotate back by one, flip alternate bits, then rotate
  // the low byte alone. With d = 0 and count 1 the steps give 00FF, 01FE, AB54 and finally ABA8
  // (hex).
  d = rotate_right(d, count);
  d = word(low_byte(d), high_byte(d));
  d = static_cast<std::uint16_t>(d ^ 0x00FF);
  d = rotate_left(d, 1);
  d = static_cast<std::uint16_t>(d ^ 0xAAAA);
  const unsigned low = low_byte(d);
  return word(high_byte(d), (low << 1) | (low >> 7));
}

// Our stand-in for 64 KiB of the program's memory: fixed bytes from a xorshift generator, so
// that the words read are the same on every run and every machine.
using MemoryBlock = std::array<std::uint8_t, 65536>;

// The start value must not be zero: xorshift maps zero to itself, and the whole block would be
// zeros.
MemoryBlock fill_block(std::uint32_t start) {
  MemoryBlock block{};
  std::uint32_t x = start;
  for (std::uint8_t& byte : block) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<std::uint8_t>(x >> 24);
  }
  return block;
}

// The word at a byte offset, low byte first; the offset wraps within the block as it would
// within a segment.
std::uint16_t block_word(const MemoryBlock& block, std::uint16_t offset) {
  return word(block[static_cast<std::uint16_t>(offset + 1)], block[offset]);
}

const MemoryBlock& data_block() {
  static const MemoryBlock block = fill_block(0x2F6E2B1u);
  return block;
}

const MemoryBlock& code_block() {
  static const MemoryBlock block = fill_block(0x9E3779B9u);
  return block;
}

}  // namespace

std::uint16_t random_mix(std::uint16_t state, const RandomSources& sources, int status_port) {
  const std::uint16_t s = state;

  const DosTime time = sources.dos_time();
  // The product is a multiple of 4, which leaves its two low bits free for the seconds. At 59.99
  // s, a is 8Ch and b is 3, so t is 038Fh.
  const unsigned a = static_cast<unsigned>(time.hundredths * 4) & 0xFF;
  const unsigned b = static_cast<unsigned>(time.seconds) & 0x03;
  const std::uint16_t t = word(b, a | b);

  const std::uint16_t l = sources.tick_word();
  const std::uint16_t a_word = static_cast<std::uint16_t>(t ^ s);

  std::uint16_t c = word(high_byte(l), low_byte(a_word) ^ high_byte(l));
  std::uint16_t d = word(low_byte(a_word), low_byte(l));

  c = rotate_right(c, low_byte(c));
  c = static_cast<std::uint16_t>(c ^ s);

  // Each shift clears bit 15, which keeps both offsets within the 0..32767 that the word callbacks
  // take.
  const auto j = static_cast<std::uint16_t>(c >> 1);
  const auto k = static_cast<std::uint16_t>((j ^ sources.data_word(j)) >> 1);
  c = static_cast<std::uint16_t>(c ^ sources.code_word(k));
  c = static_cast<std::uint16_t>(c ^ d);

  // The sum is even, from 2 to 256, so count starts odd and reaches exactly 1 before it could pass
  // below zero. For c = 0 it is 18: nine passes, with counts 17, 15 and so on down to 1.
  const unsigned passes_k = ((static_cast<std::uint16_t>(c + 16)) & 0x00FE) + 2;
  for (unsigned count = passes_k - 1;; count -= 2) {
    d = mix_pass(d, count);
    if (count == 1) {
      break;
    }
  }

  // Bit 0 of the reference read is not counted; the counter is 8 bits wide and may wrap.
  const unsigned reference = sources.read_port(status_port) & 0xFE;
  // Sampling ends at the first change in bits 1-7, and that last sample is still counted. With a
  // steady register all 500 reads run: blanked ends at 0 or at 500 - 256 = 244, a rotation of 0 or
  // 4, and left is 0.
  std::uint8_t blanked = 0;
  int reads = 0;
  while (reads < kStatusSamples) {
    const unsigned sample = sources.read_port(status_port);
    ++reads;
    if ((sample & 0x01) != 0) {
      ++blanked;
    }
    if ((sample & 0xFE) != reference) {
      break;
    }
  }
  const int left = kStatusSamples - reads;

  d = rotate_left(d, blanked % 16u);
  // word() drops any carry out of the high byte.
  d = word(high_byte(d) + static_cast<unsigned>(left % 256), low_byte(d));
  return d;
}

RandomSources clock_random_sources(Clock& clock) {
  // The callbacks keep a reference to the clock, so it must outlive them and any generator using
  // them.
  RandomSources sources;
  sources.dos_time = [&clock] {
    using namespace std::chrono;
    const auto now = clock.now();
    return DosTime{static_cast<int>(duration_cast<seconds>(now).count() % 60),
                   static_cast<int>(duration_cast<milliseconds>(now).count() / 10 % 100)};
  };
  sources.tick_word = [&clock] {
    return static_cast<std::uint16_t>(tick_index(clock.now()) & 0xFFFF);
  };
  sources.data_word = [](std::uint16_t offset) { return block_word(data_block(), offset); };
  sources.code_word = [](std::uint16_t offset) { return block_word(code_block(), offset); };
  // The display adapter's status register, sampled at the clock's reading.
  sources.read_port = [&clock](int port) {
    return VideoAdapter::in_port(static_cast<std::uint16_t>(port), clock.now());
  };
  return sources;
}

int RANDOM(RandomGenerator& generator, int status_port, bool as_signed) {
  const std::uint16_t value = generator.next(status_port);
  return as_signed ? static_cast<int>(static_cast<std::int16_t>(value)) : static_cast<int>(value);
}

}  // namespace tavorin
