#pragma once

namespace tavorin {

struct ProgramState;

// Asks once, at start-up, for the pitch of the Morse tones; returns 500-1900 Hz. Below 500
// gives the default 1000, above 1900 gives 1900.
int TONALIDADE(ProgramState& state);

}  // namespace tavorin
