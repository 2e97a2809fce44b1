#pragma once

namespace tavorin {

struct ProgramState;

// The exercises: the lesson number runs the lesson's exercise, the lesson number written
// twice (22, 33, ... 1313) its composite exercise. CW_EXERCIS for lessons 1-6, CW_EXERCI_
// for lessons 7-13.
void CW_EXERCIS(ProgramState& state, int exercise);
void CW_EXERCI_(ProgramState& state, int exercise);

}  // namespace tavorin
