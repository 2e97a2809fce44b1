// Fuzz target for what the terminal backend reads. The input, taken as characters (UTF-8, with
// bytes that do not decode taken one by one), goes through the key mapping both as characters
// and as function keys, and through the escape reader as the backend runs it: one input at a
// time, in reads cut where the input's own bits say, with pauses between them shorter or longer
// than the reader's patience for an answer's rest. Terminal answers built from the input, typed
// between two keys and cut the same way, must leave exactly those two keys.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "backends/terminal/key_mapping.h"
#include "backends/terminal/terminal_reply.h"
#include "platform/key_codes.h"

namespace {

using tavorin::terminal::CursesInput;
using tavorin::terminal::EscapeReading;
using Verdict = EscapeReading::Verdict;

// The next character: a well-formed UTF-8 sequence's code point, else the byte itself.
char32_t next_character(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  const std::uint8_t lead = data[at];
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  if (length <= 1 || at + static_cast<std::size_t>(length) > size) {
    ++at;
    return lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = data[at + static_cast<std::size_t>(i)];
    if ((next >> 6) != 2) {
      ++at;
      return lead;
    }
    c = c << 6 | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

bool is_console_key(int code) {
  return (code >= 1 && code <= 255) || (code <= -1 && code >= -9) || code == -40 || code == -41;
}

void check_key(CursesInput input) {
  const std::optional<int> code = tavorin::terminal::map_curses_input(input);
  if (code && !is_console_key(*code)) {
    std::abort();
  }
}

// Where reads end and how long the pauses between them are, drawn from the input itself.
class Splits {
 public:
  explicit Splits(std::span<const std::uint8_t> data) {
    for (const std::uint8_t byte : data) {
      state_ = state_ * 31 + byte + 1;
    }
  }
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15u;
};

// The backend's reading of keys (terminal_backend.cpp) over a script of reads in place of
// ncurses: what a read made available, inputs put back in front of it, and the answer's start
// held from one read to the next.
class Reader {
 public:
  using Duration = std::chrono::milliseconds;

  // One read: `inputs` arrive `pause` after the last ones; every key they complete is decoded.
  void read(std::span<const CursesInput> inputs, Duration pause) {
    now_ += pause;
    buffered_.insert(buffered_.end(), inputs.begin(), inputs.end());
    while (!buffered_.empty()) {
      const CursesInput input = buffered_.front();
      buffered_.pop_front();
      if (const std::optional<int> key = decode(input)) {
        keys_.push_back(*key);
      }
      if (++steps_ > kMostSteps) {
        std::abort();  // the reading goes round and round
      }
    }
  }

  const std::vector<int>& keys() const { return keys_; }

 private:
  static constexpr std::size_t kMostSteps = 1 << 20;

  std::optional<int> decode(CursesInput input) {
    if (!held_.empty()) {
      std::vector<CursesInput> after = std::exchange(held_, {});
      if (now_ - held_since_ <= tavorin::terminal::kAnswerPatience) {
        const std::size_t held = after.size();
        after.push_back(input);
        return read_escape(std::move(after), held);
      }
    }
    if (!input.function_key && input.value == 0x1B) {
      return read_escape({}, 0);
    }
    return tavorin::terminal::map_curses_input(input);
  }

  std::optional<int> read_escape(std::vector<CursesInput> after, std::size_t held) {
    bool nothing_more = false;
    for (;;) {
      const EscapeReading reading = tavorin::terminal::read_after_escape(after, nothing_more, held);
      if (reading.consumed > after.size() ||
          (reading.verdict == Verdict::kReadMore && nothing_more) ||
          (reading.verdict == Verdict::kEscapeKey && !after.empty()) ||
          (reading.verdict == Verdict::kHold && reading.consumed != after.size()) ||
          (reading.verdict == Verdict::kNoCode && reading.consumed == 0) ||
          (held > 0 && reading.verdict != Verdict::kReadMore && reading.verdict != Verdict::kHold &&
           reading.consumed < held)) {
        std::abort();
      }
      if (reading.verdict == Verdict::kHold) {
        if (held == 0) {
          held_since_ = now_;
        }
        held_ = std::move(after);
        return std::nullopt;
      }
      if (reading.verdict != Verdict::kReadMore) {
        buffered_.insert(buffered_.begin(),
                         after.begin() + static_cast<std::ptrdiff_t>(reading.consumed),
                         after.end());
        if (reading.verdict == Verdict::kEscapeKey) {
          return tavorin::terminal::map_curses_input({false, 0x1B});
        }
        return std::nullopt;
      }
      if (buffered_.empty()) {
        nothing_more = true;
      } else {
        after.push_back(buffered_.front());
        buffered_.pop_front();
      }
    }
  }

  std::deque<CursesInput> buffered_;
  std::vector<CursesInput> held_;
  Duration now_{};
  Duration held_since_{};
  std::vector<int> keys_;
  std::size_t steps_ = 0;
};

// Gives `inputs` to `reader` in reads cut at random places, with pauses up to `longest`; with
// `whole_introducers`, never between an answer's Esc and the character after it (an Esc with
// nothing behind it is the Esc key, and ncurses waits a moment for what follows an Esc).
void read_in_pieces(Reader& reader, std::span<const CursesInput> inputs, Splits& splits,
                    Reader::Duration longest, bool whole_introducers = false) {
  for (std::size_t at = 0; at < inputs.size();) {
    const std::uint64_t draw = splits.next();
    std::size_t piece = std::min<std::size_t>(1 + draw % 5, inputs.size() - at);
    if (whole_introducers && at + piece < inputs.size() && inputs[at + piece - 1].value == 0x1B &&
        inputs[at + piece].value != '\\') {
      ++piece;
    }
    const auto pause = Reader::Duration(static_cast<long>((draw >> 8) % (longest.count() + 1)));
    reader.read(inputs.subspan(at, piece), pause);
    at += piece;
  }
}

std::vector<CursesInput> characters(std::u32string_view text) {
  std::vector<CursesInput> inputs;
  for (const char32_t c : text) {
    inputs.push_back({false, static_cast<std::uint32_t>(c)});
  }
  return inputs;
}

// "a", `answer`, "b", in pieces that come within the reader's patience: only
// the two keys are typed.
void check_answer_between_keys(std::u32string_view answer, Splits& splits) {
  std::u32string typed = U"a";
  typed += answer;
  typed += U"b";
  const std::vector<CursesInput> inputs = characters(typed);
  Reader reader;
  // Every piece within the patience of the answer's Esc: pauses that add up to less.
  const auto longest = tavorin::terminal::kAnswerPatience / static_cast<long>(inputs.size() + 1);
  read_in_pieces(reader, inputs, splits, longest, /*whole_introducers=*/true);
  if (reader.keys() != std::vector<int>{'a', 'b'}) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tavorin::terminal::ReplyScan;
  std::u32string read;
  std::vector<CursesInput> inputs;
  bool not_reply = false;
  for (std::size_t at = 0; at < size;) {
    const std::size_t start = at;
    const char32_t c = next_character(data, size, at);
    check_key({false, static_cast<std::uint32_t>(c)});
    check_key({true, static_cast<std::uint32_t>(c)});
    check_key({true, 0400u + (static_cast<std::uint32_t>(c) & 0x1FF)});  // the KEY_* range
    // A byte above 0xF0 that is no UTF-8 lead stands for a function key, as ncurses gives one.
    inputs.push_back(data[start] >= 0xF8 ? CursesInput{true, 0400u + data[start]}
                                         : CursesInput{false, static_cast<std::uint32_t>(c)});

    read += c;
    const ReplyScan scan = tavorin::terminal::scan_terminal_reply(read);
    // What is typing stays typing however much more is read.
    if (not_reply && scan != ReplyScan::kNotReply) {
      std::abort();
    }
    not_reply = scan == ReplyScan::kNotReply;
    // A whole answer ends as answers end.
    if (scan == ReplyScan::kComplete && c != U'c' && c != U'\\') {
      std::abort();
    }
  }

  // The escape reader over the input as it is, in pieces, with pauses on both sides of its
  // patience: its own checks hold whatever comes.
  Splits splits({data, size});
  Reader reader;
  read_in_pieces(reader, inputs, splits, 2 * tavorin::terminal::kAnswerPatience);
  for (const int key : reader.keys()) {
    if (!is_console_key(key)) {
      std::abort();
    }
  }

  // Answers of both kinds built from the input's bytes, never typed however they are cut.
  std::u32string attributes = U"\x1b[?";
  std::u32string kitty = U"\x1b_G";
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 100); ++i) {
    attributes += U"0123456789;"[data[i] % 11];
    kitty += static_cast<char32_t>(0x20 + data[i] % 0x5F);  // printable, no Esc
  }
  attributes += U'c';
  kitty += U"\x1b\\";
  check_answer_between_keys(attributes, splits);
  check_answer_between_keys(kitty, splits);
  return 0;
}
