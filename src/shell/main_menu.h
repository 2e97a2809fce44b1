#pragma once

#include <optional>

namespace tavorin {

struct ProgramState;

// Menu 1 is the main menu: fifteen raised buttons, the thirteen lessons, "Textos" and
// "Terminar". Returns the choice 1-15, or 0 for Esc; any other menu number draws nothing and
// gives no value. Leaves the menu's colour string set.
std::optional<int> MYMENU(ProgramState& state, int menu);

// Runs what a main-menu choice asks for: a lesson, text practice or the exit confirmation.
void dispatch_main_choice(ProgramState& state, int choice);

}  // namespace tavorin
