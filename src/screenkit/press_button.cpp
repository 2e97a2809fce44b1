#include "screenkit/press_button.h"

#include "native/millisec.h"
#include "screenkit/box3d.h"
#include "shell/program_state.h"

namespace tavorin {

void press_button(ProgramState& state, int top, int left, int bottom, int right,
                  std::string_view screen) {
  Console& console = state.console;
  BOX3D(console, top, left, bottom, right, state.colors.CWORK_FORE, state.colors.CWORK_BACK);
  MILLISEC(console.clock(), 250);
  console.restore_screen(screen);
}

}  // namespace tavorin
