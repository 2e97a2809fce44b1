#pragma once

#include "morse/morse_settings.h"

namespace tavorin {

class Console;

// Sends one character code: a Morse character as its tones with the element gaps between them
// and the character gap after the last one, or a gap code as a timed silence. Any other code
// sends nothing. Blocks until the sound is complete. Returns true in every case.
bool BEEP(Console& console, const MorseSettings& settings, int code);

}  // namespace tavorin
