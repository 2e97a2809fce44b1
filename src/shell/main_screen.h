#pragma once

namespace tavorin {

struct ProgramState;

// The main screen: the outer, banner and panel frames, the logo, the title, the repeater
// panel and the club lines, on a blue background.
void draw_main_screen(ProgramState& state);

}  // namespace tavorin
