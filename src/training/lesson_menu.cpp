#include "training/lesson_menu.h"

namespace tavorin {

// Lessons are not built yet: the main menu comes straight back.
void CW_STUDY(ProgramState&, int) {}
void CW_STUDY_(ProgramState&, int) {}

}  // namespace tavorin
