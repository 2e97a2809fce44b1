#pragma once
// Listens to what the tone recorder kept and turns it back into Morse, the way a student copies
// by ear: an audible tone of one tick is a dot (dots last one tick at either speed) and any
// longer one a dash; a silence of at least `gap_ticks` ends the character. The character gap
// and the word gap are one silence of the same length, so a word space is heard as a second
// gap after a character. The default threshold hears the gaps of both speeds (13 ticks at 08,
// 10 at 12) and none of the one-tick element gaps.

#include <span>
#include <string>
#include <vector>

#include "morse/alphabets.h"
#include "support/headless/clocked_tone_sink.h"

namespace tavorin::testing {

inline constexpr int kAnyGapTicks = 10;

struct HeardCharacter {
  // The dots and dashes; empty for the gaps heard before the first tone of the run.
  std::string pattern;
  int character_gaps = 0;  // the silences of a character gap that followed it
};

inline std::vector<HeardCharacter> listen(std::span<const ToneRecord> tones,
                                          int gap_ticks = kAnyGapTicks) {
  std::vector<HeardCharacter> heard;
  bool in_character = false;
  for (const ToneRecord& tone : tones) {
    if (tone.audible()) {
      if (!in_character) {
        heard.emplace_back();
        in_character = true;
      }
      heard.back().pattern += tone.duration_ticks == 1 ? '.' : '-';
    } else if (tone.duration_ticks >= gap_ticks) {
      in_character = false;
      if (heard.empty()) {
        heard.emplace_back();
      }
      ++heard.back().character_gaps;
    }
  }
  return heard;
}

// The table entry whose pattern `pattern` is, or nullptr.
inline const MorseCharacter* find_pattern(const std::string& pattern) {
  for (const MorseCharacter& entry : morse_table()) {
    if (entry.pattern == pattern) {
      return &entry;
    }
  }
  return nullptr;
}

// The characters heard, as the character table shows them (code page bytes), "#" for a
// pattern that no entry has; the gaps show as nothing.
inline std::string heard_text(const std::vector<HeardCharacter>& heard) {
  std::string text;
  for (const HeardCharacter& character : heard) {
    if (character.pattern.empty()) {
      continue;
    }
    const MorseCharacter* entry = find_pattern(character.pattern);
    text += entry != nullptr ? std::string(entry->shown) : "#";
  }
  return text;
}

// The character codes sent, as the program's own codes: each character once its gap has
// ended it (0 for a pattern no entry has), and a word space (code 45) for every further gap.
// A character still sounding at the end of `tones` is not heard yet.
inline std::vector<int> heard_codes(std::span<const ToneRecord> tones) {
  std::vector<int> codes;
  for (const HeardCharacter& character : listen(tones)) {
    int word_spaces = character.character_gaps;
    if (!character.pattern.empty() && character.character_gaps > 0) {
      const MorseCharacter* entry = find_pattern(character.pattern);
      codes.push_back(entry != nullptr ? entry->code : 0);
      --word_spaces;
    }
    codes.insert(codes.end(), static_cast<std::size_t>(word_spaces), code::kWordSpace);
  }
  return codes;
}

}  // namespace tavorin::testing
