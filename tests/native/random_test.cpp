#include "native/random.h"

#include "native/video_adapter.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "program/program_state.h"
#include "support/headless/headless_console.h"
#include "support/headless/virtual_clock.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

// Readings a test chooses: the same on every call unless the test changes them.
struct FixedMachine {
  DosTime time{};
  std::uint16_t ticks = 0;
  std::uint16_t data_offset = 0, data_value = 0;
  std::uint16_t code_offset = 0, code_value = 0;
  std::vector<std::uint8_t> port_reads;  // then the last one for ever
  std::uint8_t port_after = 0;

  std::vector<std::uint16_t> data_asked, code_asked;
  std::vector<int> ports_asked;

  RandomSources sources() {
    RandomSources s;
    s.dos_time = [this] { return time; };
    s.tick_word = [this] { return ticks; };
    s.data_word = [this](std::uint16_t offset) {
      data_asked.push_back(offset);
      return offset == data_offset ? data_value : std::uint16_t{0};
    };
    s.code_word = [this](std::uint16_t offset) {
      code_asked.push_back(offset);
      return offset == code_offset ? code_value : std::uint16_t{0};
    };
    s.read_port = [this](int port) {
      const std::size_t read = ports_asked.size();
      ports_asked.push_back(port);
      return read < port_reads.size() ? port_reads[read] : port_after;
    };
    return s;
  }
};

std::uint16_t rotate_left(std::uint16_t value, unsigned count) {
  count %= 16;
  return count == 0 ? value
                    : static_cast<std::uint16_t>((value << count) | (value >> (16 - count)));
}

TEST(Random, HandWorkedExample) {
  // S = 0x5555; time 00:00:01.00; tick word 0.
  //  T = 1 * 256 + (0 | 1) = 0x0101; A = T ^ S = 0x5454
  //  C = 0x00 * 256 + (0x54 ^ 0x00) = 0x0054; D = 0x54 * 256 + 0x00 = 0x5400
  //  C rotated right by 0x54 (4 places) = 0x4005; ^ S = 0x1550
  //  j = 0x0AA8; data word there 0x1234; k = (0x0AA8 ^ 0x1234) >> 1 = 0x0C4E
  //  C ^ code word 0x00A2 = 0x15F2; ^ D = 0x41F2
  //  K = (0x4202 & 0x00FE) + 2 = 4: passes with counts 3 then 1
  //  pass 3: ror 3 0x0A80, swap 0x800A, not low 0x80F5, rol 1 0x01EB, ^AAAA 0xAB41,
  //          low byte rol 1 0xAB82
  //  pass 1: ror 1 0x55C1, swap 0xC155, not low 0xC1AA, rol 1 0x8355, ^AAAA 0x29FF,
  //          low byte rol 1 0x29FF
  //  status: reference 0x00; reads 0x01 0x01 0x09, the third differs in bit 3: 3 reads, B = 3,
  //          r = 497 (0xF1 in the low byte)
  //  D rol 3 = 0x4FF9; high byte 0x4F + 0xF1 = 0x40: 0x40F9
  FixedMachine machine;
  machine.time = {1, 0};
  machine.data_offset = 0x0AA8;
  machine.data_value = 0x1234;
  machine.code_offset = 0x0C4E;
  machine.code_value = 0x00A2;
  machine.port_reads = {0x00, 0x01, 0x01, 0x09};
  EXPECT_EQ(random_mix(kRandomStart, machine.sources(), 0x3DA), 0x40F9);
  EXPECT_EQ(machine.data_asked, std::vector<std::uint16_t>{0x0AA8});
  EXPECT_EQ(machine.code_asked, std::vector<std::uint16_t>{0x0C4E});
  EXPECT_EQ(machine.ports_asked, std::vector<int>(4, 0x3DA));
}

TEST(Random, OnlyTheLowBitsOfTheTimeCount) {
  // Seconds count mod 4 and hundredths x 4 mod 256: 17 s and 77/100 read as 1 s and 13/100.
  FixedMachine same;
  same.time = {1, 13};
  FixedMachine other;
  other.time = {17, 77};
  EXPECT_EQ(random_mix(kRandomStart, same.sources(), 0x3DA),
            random_mix(kRandomStart, other.sources(), 0x3DA));
}

TEST(Random, StatusSampling) {
  FixedMachine quiet;  // a register that never changes: all 500 reads, nothing left over
  const std::uint16_t base = random_mix(kRandomStart, quiet.sources(), 0x3BA);
  EXPECT_EQ(quiet.ports_asked, std::vector<int>(501, 0x3BA));

  // Blanked throughout: B counts 500 reads and wraps at 8 bits to 244, so D turns by 4.
  FixedMachine blanked;
  blanked.port_after = 0x01;
  EXPECT_EQ(random_mix(kRandomStart, blanked.sources(), 0x3BA), rotate_left(base, 4));

  // Bit 3 changes at the first sample: 1 read, r = 499, whose low byte 0xF3 adds to D's high
  // byte.
  FixedMachine early;
  early.port_reads = {0x00, 0x08};
  const std::uint16_t stopped = random_mix(kRandomStart, early.sources(), 0x3BA);
  EXPECT_EQ(early.ports_asked.size(), 2u);
  EXPECT_EQ(stopped, static_cast<std::uint16_t>(base + 0xF300));
}

TEST(Random, EachCallStartsFromThePreviousResult) {
  FixedMachine machine;
  machine.time = {3, 42};
  machine.ticks = 0xBEEF;
  RandomGenerator generator(machine.sources());
  EXPECT_EQ(generator.state(), kRandomStart);
  const std::uint16_t first = generator.next(0x3DA);
  EXPECT_EQ(first, random_mix(kRandomStart, machine.sources(), 0x3DA));
  EXPECT_EQ(generator.state(), first);
  const std::uint16_t second = generator.next(0x3DA);
  EXPECT_EQ(second, random_mix(first, machine.sources(), 0x3DA));
  EXPECT_NE(second, first);
}

TEST(Random, ProgramGeneratorStartsAt5555AndReadsTheStatusPortOfTheState) {
  HeadlessConsole h;
  ProgramState state(h.console);
  EXPECT_EQ(state.random.state(), 0x5555);
  FixedMachine machine;
  state.random.set_sources(machine.sources());
  state.status_port = 0x3BA;
  RANDOM(state);
  EXPECT_EQ(machine.ports_asked.front(), 0x3BA);
}

TEST(Random, SignedFormIsTheSameBits) {
  HeadlessConsole h;
  ProgramState plain(h.console);
  ProgramState as_signed(h.console);
  int negatives = 0;
  for (int call = 0; call < 200; ++call) {
    const int u = RANDOM(plain);
    const int s = RANDOM(as_signed, true);
    ASSERT_GE(u, 0);
    ASSERT_LE(u, 65535);
    ASSERT_EQ(s, static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) << "call " << call;
    negatives += s < 0 ? 1 : 0;
    h.clock.sleep_until(h.clock.now() + 1234567us);
  }
  EXPECT_GT(negatives, 0);
}

TEST(Random, ClockSources) {
  VirtualClock clock;
  const RandomSources sources = clock_random_sources(clock);
  clock.sleep_until(61'237ms);
  const DosTime time = sources.dos_time();
  EXPECT_EQ(time.seconds, 1);
  EXPECT_EQ(time.hundredths, 23);
  EXPECT_EQ(sources.tick_word(), 1114);  // 61.237 s / 54.925 ms
  clock.sleep_until(3600s);              // 65,543 ticks: the word wraps
  EXPECT_EQ(sources.tick_word(), 65543 - 65536);

  // Memory words are fixed and little-endian: the word at o + 1 begins with the high byte of
  // the word at o.
  for (const std::uint16_t offset : std::array<std::uint16_t, 4>{0, 1, 12345, 32767}) {
    EXPECT_EQ(sources.data_word(offset) >> 8,
              sources.data_word(static_cast<std::uint16_t>(offset + 1)) & 0xFF);
  }
  EXPECT_NE(sources.data_word(100), sources.code_word(100));

  // The status port reads the display adapter's register at the clock's reading, so the
  // blanking and retrace bits change as the clock runs through a frame (14.3 ms at 70 Hz).
  VirtualClock frame;
  const RandomSources register_sources = clock_random_sources(frame);
  int blanked = 0;
  int retrace = 0;
  for (int us = 0; us < 14'300; us += 7) {
    frame.sleep_until(std::chrono::microseconds(us));
    const std::uint8_t value = register_sources.read_port(0x3DA);
    EXPECT_EQ(value, VideoAdapter::in_port(0x3DA, frame.now())) << us;
    blanked += value & 0x01;
    retrace += (value >> 3) & 0x01;
  }
  EXPECT_GT(retrace, 0);
  EXPECT_GT(blanked, retrace);
}

// The draw the exercises make, (RANDOM mod n) + 1, over machine readings that move as in an
// exercise: a few seconds between calls, by amounts from a fixed generator.
TEST(Random, DrawsSpreadEvenlyOverEveryPoolSize) {
  HeadlessConsole h;
  ProgramState state(h.console);
  std::mt19937 steps(20261222);
  constexpr int kDraws = 20000;
  std::vector<int> results;
  results.reserve(kDraws);
  for (int draw = 0; draw < kDraws; ++draw) {
    h.clock.sleep_until(h.clock.now() + std::chrono::milliseconds(1500 + steps() % 3000));
    results.push_back(RANDOM(state));
  }
  for (const int n : {2, 3, 5, 7, 10, 13, 16, 19, 22, 24, 27, 30, 32, 34, 39, 44}) {
    std::vector<int> counts(static_cast<std::size_t>(n) + 1, 0);
    for (const int value : results) {
      const int entry = value % n + 1;
      ASSERT_GE(entry, 1);
      ASSERT_LE(entry, n);
      ++counts[static_cast<std::size_t>(entry)];
    }
    const double expected = static_cast<double>(kDraws) / n;
    double chi_square = 0;
    for (int entry = 1; entry <= n; ++entry) {
      const double d = counts[static_cast<std::size_t>(entry)] - expected;
      chi_square += d * d / expected;
    }
    // The 0.1 % point of chi-square with n - 1 degrees of freedom (Wilson-Hilferty).
    const double df = n - 1;
    const double critical = df * std::pow(1 - 2 / (9 * df) + 3.09 * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi_square, critical) << "pool size " << n;
    std::printf("pool %2d: chi-square %6.1f (0.1%% point %5.1f)\n", n, chi_square, critical);
  }
}

}  // namespace
}  // namespace tavorin
