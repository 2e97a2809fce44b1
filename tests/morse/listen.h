#pragma once
// Listens to what the tone recorder kept and turns it back into Morse characters, the way a
// student's ear would: every audible tone of `dot_ticks` is a dot and any longer one a dash,
// and a silence of at least `character_gap_ticks` ends the character.

#include <string>
#include <vector>

#include "morse/alphabets.h"
#include "platform/headless/clocked_tone_sink.h"

namespace tavorin::testing {

struct HeardCharacter {
  std::string pattern;
  int character_gaps = 0;  // the silences of a character gap that followed it
};

inline std::vector<HeardCharacter> listen(const std::vector<ToneRecord>& tones, int dot_ticks,
                                          int character_gap_ticks) {
  std::vector<HeardCharacter> heard;
  bool in_character = false;
  for (const ToneRecord& tone : tones) {
    if (tone.audible()) {
      if (!in_character) {
        heard.emplace_back();
        in_character = true;
      }
      heard.back().pattern += tone.duration_ticks == dot_ticks ? '.' : '-';
    } else if (tone.duration_ticks >= character_gap_ticks) {
      in_character = false;
      if (!heard.empty()) {
        ++heard.back().character_gaps;
      }
    }
  }
  return heard;
}

// The characters heard, as the character table shows them (code page bytes), "#" for a
// pattern that no entry has.
inline std::string heard_text(const std::vector<HeardCharacter>& heard) {
  std::string text;
  for (const HeardCharacter& character : heard) {
    std::string shown = "#";
    for (const MorseCharacter& entry : morse_table()) {
      if (entry.pattern == character.pattern) {
        shown = std::string(entry.shown);
      }
    }
    text += shown;
  }
  return text;
}

}  // namespace tavorin::testing
