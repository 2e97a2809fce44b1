/*
 * Plays single codes through BEEP on a headless console and compares the recorded tones tick by
 * tick. Each Sender owns a console and a program state, puts one speed's settings into the state,
 * and returns the tones of one call with start ticks counted from zero. Some tests spell out whole
 * tone lists, while another derives the expected list from each pattern in the character table.
 * Silences are recorded as tones too, so gaps are checked in the same way as dots and dashes.
 */
#include "morse/sender.h"

#include <gtest/gtest.h>

#include "morse/alphabets.h"
#include "program/program_state.h"
#include "support/headless/headless_console.h"
#include "support/morse_listener.h"

namespace tavorin {
namespace {

// The fixture leaves the pitch setting alone, so this is the pitch expected from a fresh
// ProgramState.
constexpr int kPitch = 1000;
constexpr int kSilent = 10;

struct Speed {
  const char* velo;
  const char* pon;
  const char* tra;
  int dash_ticks;
  int gap_ticks;  // character and word gap
};
// The settings are text and the tick counts are what they must come to: a dash of "4.5" lasts 4
// ticks, and dots of "0.9" and "0.7" both last 1.
constexpr Speed kSlow{"08", "0.9", "7", 7, 13};
constexpr Speed kFast{"12", "0.7", "4.5", 4, 10};

struct Sender {
  explicit Sender(const Speed& speed) {
    state.morse.VELO = speed.velo;
    state.morse.PON = speed.pon;
    state.morse.TRA = speed.tra;
  }
  // The tones of one BEEP, with their start ticks counted from the first tick it used.
  std::vector<ToneRecord> send(int code) {
    // The recorder keeps adding tones, so it is emptied for each call; otherwise a second send()
    // would return the first one's tones as well.
    h.tones.clear();
    EXPECT_TRUE(BEEP(state.console, state.morse, code));
    std::vector<ToneRecord> tones = h.tones.tones();
    if (!tones.empty()) {
      // Copied by value, because the loop sets the first tone's own start to 0 and a reference
      // would then subtract 0 from the rest.
      const std::int64_t first = tones.front().start_tick;
      for (ToneRecord& tone : tones) {
        tone.start_tick -= first;
      }
    }
    return tones;
  }
  // Must stay declared before state, which is constructed from this console.
  HeadlessConsole h;
  ProgramState state{h.console};
};

TEST(Beep, SendsTheLetterAAtBothSpeeds) {
  // Each tone starts on the tick after the one before ended: the extra silence of almost a
  // tick before every element and gap.
  Sender slow(kSlow);
  // The dash starts at 4 and lasts 7 ticks, so the gap starts at 4 + 7 + 1 = 12.
  EXPECT_EQ(slow.send(1), (std::vector<ToneRecord>{
                              {0, 1, kPitch}, {2, 1, kSilent}, {4, 7, kPitch}, {12, 13, kSilent}}));
  Sender fast(kFast);
  EXPECT_EQ(fast.send(1), (std::vector<ToneRecord>{
                              {0, 1, kPitch}, {2, 1, kSilent}, {4, 4, kPitch}, {9, 10, kSilent}}));
}

TEST(Beep, TheLastDashOfXIsFiveTicksAtEitherSpeed) {
  Sender slow(kSlow);
  EXPECT_EQ(slow.send(22), (std::vector<ToneRecord>{{0, 7, kPitch},
                                                    {8, 1, kSilent},
                                                    {10, 1, kPitch},
                                                    {12, 1, kSilent},
                                                    {14, 1, kPitch},
                                                    {16, 1, kSilent},
                                                    {18, 5, kPitch},
                                                    {24, 13, kSilent}}));
  Sender fast(kFast);
  const std::vector<ToneRecord> x = fast.send(22);
  // Four elements, three gaps between them and the closing gap make 8; the indexing below relies
  // on it.
  ASSERT_EQ(x.size(), 8u);
  EXPECT_EQ(x[0].duration_ticks, 4);
  EXPECT_EQ(x[6].duration_ticks, 5);
  EXPECT_EQ(x[7].duration_ticks, 10);
}

TEST(Beep, EveryCharacterSoundsAsItsPatternAtBothSpeeds) {
  for (const Speed& speed : {kSlow, kFast}) {
    Sender sender(speed);
    // Differs from the pitch of the other tests, which shows that the tones follow the setting.
    sender.state.morse.NTONALIDAD = 1500;
    for (const MorseCharacter& c : morse_table()) {
      SCOPED_TRACE(std::string("speed ") + speed.velo + ", code " + std::to_string(c.code));
      const std::vector<ToneRecord> tones = sender.send(c.code);
      const auto heard = testing::listen(tones, speed.gap_ticks);
      ASSERT_EQ(heard.size(), 1u);
      EXPECT_EQ(heard[0].pattern, c.pattern);
      EXPECT_EQ(heard[0].character_gaps, 1);
      // k tones, k - 1 one-tick element gaps and the character gap, each on the next tick.
      ASSERT_EQ(tones.size(), 2 * c.pattern.size());
      for (std::size_t i = 0; i < tones.size(); ++i) {
        if (i > 0) {
          EXPECT_EQ(tones[i].start_tick, tones[i - 1].start_tick + tones[i - 1].duration_ticks + 1);
        }
        // Elements sit at even indexes and silences at odd ones, so tone i belongs to element i /
        // 2.
        if (i % 2 == 0) {
          const bool dot = c.pattern[i / 2] == '.';
          // The closing gap is the last tone, so the last element is the one before it, at size -
          // 2.
          const bool last_of_x = c.code == 22 && i + 2 == tones.size();
          EXPECT_EQ(tones[i].pitch_hz, 1500);
          EXPECT_EQ(tones[i].duration_ticks, dot ? 1 : last_of_x ? 5 : speed.dash_ticks);
        } else {
          EXPECT_FALSE(tones[i].audible());
          EXPECT_EQ(tones[i].duration_ticks, i + 1 == tones.size() ? speed.gap_ticks : 1);
        }
      }
    }
  }
}

TEST(Beep, GapsFollowTheSpeedAndElementsTheirOwnDurations) {
  // Speed "12" with the slow element lengths: the gaps are chosen from VELO alone.
  Sender sender(kFast);
  sender.state.morse.PON = "2";
  sender.state.morse.TRA = "7";
  EXPECT_EQ(sender.send(1),
            (std::vector<ToneRecord>{
                {0, 2, kPitch}, {3, 1, kSilent}, {5, 7, kPitch}, {13, 10, kSilent}}));
  sender.state.morse.VELO = "08";
  // Code 2 is a single dot. The new VELO lengthens the gap from 10 to 13 ticks on the same state,
  // while the dot keeps its 2.
  EXPECT_EQ(sender.send(2), (std::vector<ToneRecord>{{0, 2, kPitch}, {3, 13, kSilent}}));
}

TEST(Beep, GapCodesAloneAreSilences) {
  struct Case {
    Speed speed;
    int code;
    int ticks;
  };
  const Case cases[] = {
      {kSlow, code::kWordSpace, 13},    {kFast, code::kWordSpace, 10},
      {kSlow, code::kCharacterGap, 13}, {kFast, code::kCharacterGap, 10},
      {kSlow, code::kElementGap, 1},    {kFast, code::kElementGap, 1},
  };
  for (const Case& c : cases) {
    Sender sender(c.speed);
    EXPECT_EQ(sender.send(c.code), (std::vector<ToneRecord>{{0, c.ticks, kSilent}}))
        << "code " << c.code << " at " << c.speed.velo;
  }
}

TEST(Beep, OtherCodesSendNothingAndTakeNoTime) {
  for (const int code : {0, -1, 46, 49, 51, 53, 99, 1000}) {
    Sender sender(kSlow);
    // The clock is compared as well, because a wait that records no tone would not show in the
    // list.
    const auto before = sender.h.clock.now();
    EXPECT_TRUE(sender.send(code).empty()) << code;
    EXPECT_EQ(sender.h.clock.now(), before) << code;
  }
}

}  // namespace
}  // namespace tavorin
