#pragma once
// The progress screen, on F2 from the main menu and the lesson menus: per lesson, per
// character, the confusions and the advice, over the whole screen until any key, which gives
// back the screen exactly as it was.

namespace tavorin {

struct ProgramState;

void show_progress(ProgramState& state);

}  // namespace tavorin
