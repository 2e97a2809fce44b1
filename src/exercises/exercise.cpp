#include "exercises/exercise.h"

namespace tavorin {

// Exercises are not built yet: the lesson menu comes straight back.
void CW_EXERCIS(ProgramState&, int) {}
void CW_EXERCI_(ProgramState&, int) {}

}  // namespace tavorin
