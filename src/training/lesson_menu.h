#pragma once

namespace tavorin {

struct ProgramState;

// A lesson's own menu: training, the lesson's exercise and, from lesson 2 on, the composite
// exercise. CW_STUDY takes lessons 1-6; CW_STUDY_ lessons 7-13, and 14 for text practice.
void CW_STUDY(ProgramState& state, int lesson);
void CW_STUDY_(ProgramState& state, int lesson);

}  // namespace tavorin
