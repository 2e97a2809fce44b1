// The waiting every interactive backend shares, on a backend whose keyboard is a script of keys
// arriving at moments of a virtual clock: the order and bound of the keys kept, painting before
// every sleep, and the stop thrown out of any wait.
#include "backends/interactive/interactive_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "support/headless/virtual_clock.h"

namespace tavorin {
namespace {

using std::chrono::milliseconds;

TEST(KeyQueue, KeepsKeysInOrderAndDropsThoseThatComeWhenFull) {
  struct Case {
    const char* name;
    int pushed;          // keys 1, 2, ... pushed in a row
    int popped_between;  // taken after the first 15, before the rest is pushed
    std::vector<int> expected;
  };
  std::vector<int> first_fifteen;
  for (int code = 1; code <= 15; ++code) {
    first_fifteen.push_back(code);
  }
  std::vector<int> after_room = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  const Case cases[] = {
      {"a few", 3, 0, {1, 2, 3}},
      {"exactly as many as it holds", 15, 0, first_fifteen},
      {"a paste of 2400", 2400, 0, first_fifteen},
      {"room made by taking two", 17, 2, after_room},
  };
  for (const Case& c : cases) {
    KeyQueue queue;
    std::vector<int> taken;
    for (int code = 1; code <= c.pushed; ++code) {
      if (code == 16) {
        for (int i = 0; i < c.popped_between; ++i) {
          queue.pop();
        }
      }
      queue.push(code);
    }
    EXPECT_LE(queue.size(), KeyQueue::kCapacity) << c.name;
    while (const std::optional<int> code = queue.pop()) {
      taken.push_back(*code);
    }
    EXPECT_EQ(taken, c.expected) << c.name;
    EXPECT_TRUE(queue.empty()) << c.name;
  }
}

// Keys arrive at moments of the virtual clock: take_events takes those whose moment has come,
// and a sleep ends at its wake or at the next key's moment.
class ScriptedBackend final : public InteractiveBackend {
 public:
  void present(const CellGrid&, const CursorState&) override { dirty = true; }
  void show_picture(const RgbImage&) override { dirty = true; }
  bool is_color() const override { return true; }

  void arrive(milliseconds at, int code) { arrivals.emplace(at, code); }

  VirtualClock time;
  std::multimap<Clock::Duration, int> arrivals;
  std::optional<Clock::Duration> stop_at;
  bool dirty = false;
  bool dirty_at_a_sleep = false;
  int paints = 0;
  int sleeps = 0;

 private:
  Clock::Duration now() const override { return time.now(); }
  void take_events() override {
    if (stop_at && time.now() >= *stop_at) {
      throw QuitProgram{};
    }
    while (!arrivals.empty() && arrivals.begin()->first <= time.now()) {
      keys().push(arrivals.begin()->second);
      arrivals.erase(arrivals.begin());
    }
  }
  std::optional<Clock::Duration> paint(Clock::Duration,
                                       std::optional<Clock::Duration> deadline) override {
    if (dirty) {
      dirty = false;
      ++paints;
    }
    return deadline;
  }
  void sleep_until(Clock::Duration, std::optional<Clock::Duration> wake, bool for_key) override {
    ++sleeps;
    dirty_at_a_sleep = dirty_at_a_sleep || dirty;
    std::optional<Clock::Duration> until = wake;
    if (for_key && !arrivals.empty() && (!until || arrivals.begin()->first < *until)) {
      until = arrivals.begin()->first;
    }
    if (stop_at && (!until || *stop_at < *until)) {
      until = *stop_at;
    }
    ASSERT_TRUE(until.has_value()) << "a wait for ever with nothing to come";
    time.sleep_until(*until);
  }
};

TEST(InteractiveBackend, KeyReadsGiveTheKeysInTheOrderTypedOrNothingAtTheDeadline) {
  ScriptedBackend backend;
  backend.arrive(milliseconds(30), 'a');
  backend.arrive(milliseconds(30), 'b');
  backend.arrive(milliseconds(50), 'c');
  Clock& clock = backend.clock();
  EXPECT_EQ(backend.next_key(clock.now() + milliseconds(10)), std::nullopt);
  EXPECT_EQ(clock.now(), milliseconds(10));
  EXPECT_EQ(backend.next_key(std::nullopt), 'a');
  EXPECT_EQ(clock.now(), milliseconds(30));
  // A delay keeps what comes during it for the reads after.
  clock.sleep_until(milliseconds(60));
  EXPECT_EQ(backend.next_key(clock.now()), 'b');
  EXPECT_EQ(backend.next_key(clock.now()), 'c');
  EXPECT_EQ(backend.next_key(clock.now()), std::nullopt);
  EXPECT_EQ(clock.now(), milliseconds(60));
}

TEST(InteractiveBackend, KeysTypedDuringALongWaitAreKeptUpToTheBufferAndALaterKeyStillCounts) {
  ScriptedBackend backend;
  for (int i = 0; i < 2400; ++i) {
    backend.arrive(milliseconds(100), 'a' + i % 26);
  }
  backend.arrive(milliseconds(900), 0x1B);
  Clock& clock = backend.clock();
  clock.sleep_until(milliseconds(200));  // a tone, say, while the paste arrives
  int kept = 0;
  while (backend.next_key(clock.now())) {
    ++kept;
  }
  EXPECT_EQ(kept, static_cast<int>(KeyQueue::kCapacity));
  EXPECT_EQ(backend.next_key(std::nullopt), 0x1B);
  EXPECT_EQ(clock.now(), milliseconds(900));
}

// The moment a key was typed, as the reaction times of the exercises read it: the moment a
// wait took it, also a wait of a tone that the key came in.
TEST(InteractiveBackend, EachKeyKeepsTheMomentAWaitTookIt) {
  ScriptedBackend backend;
  backend.arrive(milliseconds(30), 'a');
  backend.arrive(milliseconds(45), 'b');
  backend.arrive(milliseconds(70), 'c');
  Clock& clock = backend.clock();
  clock.sleep_until(milliseconds(40));  // two tones: 'a' is taken as the first one ends
  clock.sleep_until(milliseconds(60));
  EXPECT_EQ(backend.next_key(std::nullopt), 'a');
  EXPECT_EQ(backend.typed_at(), milliseconds(40));
  EXPECT_EQ(backend.next_key(std::nullopt), 'b');
  EXPECT_EQ(backend.typed_at(), milliseconds(60));
  EXPECT_EQ(backend.next_key(std::nullopt), 'c');  // awaited: taken as it came
  EXPECT_EQ(backend.typed_at(), milliseconds(70));
}

TEST(InteractiveBackend, EveryWaitPaintsWhatChangedBeforeItSleeps) {
  ScriptedBackend backend;
  backend.arrive(milliseconds(40), 'k');
  Clock& clock = backend.clock();
  const CellGrid cells{};
  backend.present(cells, {});
  clock.sleep_until(milliseconds(10));
  backend.present(cells, {});
  backend.next_key(std::nullopt);
  // A wait already over still paints.
  backend.present(cells, {});
  clock.sleep_until(milliseconds(0));
  EXPECT_EQ(backend.paints, 3);
  EXPECT_FALSE(backend.dirty_at_a_sleep);
  EXPECT_GE(backend.sleeps, 2);
}

TEST(InteractiveBackend, AStopEndsWhicheverWaitIsRunning) {
  struct Case {
    const char* wait;
    void (*run)(ScriptedBackend&);
  };
  const Case cases[] = {
      {"a key read for ever", [](ScriptedBackend& b) { b.next_key(std::nullopt); }},
      {"a key read with a time-out",
       [](ScriptedBackend& b) { b.next_key(b.clock().now() + std::chrono::hours(1)); }},
      {"a delay on the clock",
       [](ScriptedBackend& b) { b.clock().sleep_until(b.clock().now() + std::chrono::hours(1)); }},
  };
  for (const Case& c : cases) {
    ScriptedBackend backend;
    backend.stop_at = milliseconds(70);
    EXPECT_THROW(c.run(backend), QuitProgram) << c.wait;
    EXPECT_EQ(backend.clock().now(), milliseconds(70)) << c.wait;
  }
}

}  // namespace
}  // namespace tavorin
