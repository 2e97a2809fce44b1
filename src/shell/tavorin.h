#pragma once

namespace tavorin {

struct ProgramState;

// The program: start lines, tone dialog, splash picture, main screen, speed question, then
// the main menu for ever. Ends only through the exit confirmation (Console::quit).
[[noreturn]] void TAVORIN(ProgramState& state);

// The speed question over the menu panel: "08" (Esc too) or "12"; sets VELO, PON and TRA.
void ask_speed(ProgramState& state);

}  // namespace tavorin
