#pragma once
// The sound of the Morse code as the student set it: pitch, speed and element lengths. The
// program state holds one; the sender reads it on every element.

#include <string>

namespace tavorin {

struct MorseSettings {
  int NTONALIDAD = 1000;    // tone pitch in Hz
  std::string VELO = "08";  // speed, "08" or "12" words per minute
  std::string PON = "0.9";  // dot length in ticks, a text that reads as a number
  std::string TRA = "7";    // dash length in ticks
};

// The number a text such as PON or TRA reads as ("0.9" is 0.9; no number reads as 0).
double text_as_number(const std::string& text);

}  // namespace tavorin
