#pragma once

#include <string_view>

namespace tavorin {

struct ProgramState;

// "Deseja realmente terminar o TAVORIN?": on Sim wipes the screen, gives back the screen and
// cursor found at start and ends the program; on Não (or Esc) puts the screen back and returns.
void SAIR(ProgramState& state);

// "Deseja realmente terminar o <activity>?": true for Sim, false for Não or Esc. The screen
// and the cursor shape are put back; the colour string is left at the prompts' colours.
bool CONTINUA_(ProgramState& state, std::string_view activity);

}  // namespace tavorin
