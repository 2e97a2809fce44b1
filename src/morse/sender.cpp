#include "morse/sender.h"

#include "console/console.h"
#include "morse/alphabets.h"

namespace tavorin {
namespace {

constexpr double kSilenceHz = 10;   // below the tone service's 20 Hz: a silent wait
constexpr double kLastDashOfX = 5;  // the last dash of X is fixed, at either speed

bool fast(const MorseSettings& settings) {
  return settings.VELO == "12";
}

}  // namespace

bool BEEP(Console& console, const MorseSettings& settings, int code) {
  if (const MorseCharacter* character = find_morse(code)) {
    const std::string_view pattern = character->pattern;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const bool last = i + 1 == pattern.size();
      // Durations are read on every element and gaps chosen from VELO on every gap.
      double ticks =
          pattern[i] == '.' ? text_as_number(settings.PON) : text_as_number(settings.TRA);
      if (last && code == code::kLetterX) {
        ticks = kLastDashOfX;
      }
      console.tone(settings.NTONALIDAD, ticks);
      BEEP(console, settings, last ? code::kCharacterGap : code::kElementGap);
    }
    return true;
  }
  switch (code) {
    case code::kElementGap:
      console.tone(kSilenceHz, fast(settings) ? 0.7 : 1);
      break;
    case code::kCharacterGap:
    case code::kWordSpace:
      console.tone(kSilenceHz, fast(settings) ? 10 : 13);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace tavorin
