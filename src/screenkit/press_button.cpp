#include "screenkit/press_button.h"

#include "native/millisec.h"
#include "screenkit/box3d.h"
#include "screenkit/color_scheme.h"

namespace tavorin {

// Holds the sunken frame for a moment, then removes it by restoring the screen, which the caller
// must have saved before this call.
void press_button(Console& console, const ColorScheme& colors, int top, int left, int bottom,
                  int right, std::string_view screen) {
  BOX3D(console, top, left, bottom, right, colors.CWORK_FORE, colors.CWORK_BACK);
  MILLISEC(console.clock(), 250);
  console.restore_screen(screen);
}

}  // namespace tavorin
