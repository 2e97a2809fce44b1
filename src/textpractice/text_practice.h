#pragma once

namespace tavorin {

struct ProgramState;

// Text practice: type a line and hear it sent, shown as it sounds (type 1) or hidden until
// the end (type 2). Returns with Esc as the last key.
void text_practice(ProgramState& state);

}  // namespace tavorin
