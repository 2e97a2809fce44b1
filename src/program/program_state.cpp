/*
 * Picks the status port from the console's colour ability, and draws random numbers sampling that
 * same port.
 */
#include "program/program_state.h"

namespace tavorin {

void detect_video_adapter(ProgramState& state) {
  state.status_port = status_port_for(state.console.is_color());
  state.video.set_default_palette_loading(true);
}

int RANDOM(ProgramState& state, bool as_signed) {
  return RANDOM(state.random, state.status_port, as_signed);
}

}  // namespace tavorin
