#pragma once
// Listens to what the program sent: turns the tone recorder's tones back into character
// codes, the way a student copies by ear.

#include <string>
#include <vector>

#include "morse/alphabets.h"
#include "platform/headless/clocked_tone_sink.h"

namespace tavorin::testing {

// The code whose pattern is `pattern`, or 0.
inline int code_of_pattern(const std::string& pattern) {
  for (const MorseCharacter& c : morse_table()) {
    if (c.pattern == pattern) {
      return c.code;
    }
  }
  return 0;
}

// The codes sent in `tones` from index `from`: a character ends at the first long silence
// after its tones (its character gap); a long silence with no tones before it is a word gap
// (code 45). Dots last one tick at either speed, every dash longer.
inline std::vector<int> heard_codes(const std::vector<ToneRecord>& tones, std::size_t from = 0) {
  std::vector<int> codes;
  std::string pattern;
  for (std::size_t i = from; i < tones.size(); ++i) {
    const ToneRecord& tone = tones[i];
    if (tone.audible()) {
      pattern += tone.duration_ticks == 1 ? '.' : '-';
    } else if (tone.duration_ticks >= 10) {
      codes.push_back(pattern.empty() ? code::kWordSpace : code_of_pattern(pattern));
      pattern.clear();
    }
  }
  return codes;
}

}  // namespace tavorin::testing
