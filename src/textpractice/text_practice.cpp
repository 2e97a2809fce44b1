#include "textpractice/text_practice.h"

namespace tavorin {

// Text practice is not built yet: the main menu comes straight back.
void text_practice(ProgramState&) {}

}  // namespace tavorin
