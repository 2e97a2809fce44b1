#include "screenkit/boxwork.h"

#include <cmath>
#include <string>

#include "screenkit/box3d.h"
#include "screenkit/shadow.h"
#include "shell/program_state.h"

namespace tavorin {

void BOXWORK(ProgramState& state, int top, int left, int bottom, int right, int kind,
             std::string_view title, bool shadow) {
  Console& console = state.console;
  const ColorState remembered_colors = console.color();
  const CursorShape remembered_cursor = console.set_cursor(CursorShape::kOff);

  // For another kind every part is drawn in the standard colour in force at the call.
  std::string fill = ",";
  std::string shaded = ",";
  std::string title_color = ",";
  if (kind == kWindowBox) {
    fill = state.colors.CBACKBOX;
    shaded = state.colors.CFOREBOX;
    title_color = state.colors.CMENSBOX;
  } else if (kind == kWindowWarning) {
    fill = state.colors.CBACKWARNI;
    shaded = state.colors.CFOREWARNI;
    title_color = state.colors.CMENSWARNI;
  }

  console.set_color(fill);
  console.clear_region(top, left, bottom, right);
  console.set_position(top, left);
  BOX3D(console, top, left + 1, bottom, right - 1, fill, shaded);

  const double middle = left + (right - left) / 2.0;
  const int title_column =
      static_cast<int>(std::fabs(static_cast<double>(title.size()) / 2.0 - middle));
  console.write_at(top + 1, title_column, title, title_color);

  if (shadow) {
    SHADOW(console, top, left, bottom, right, 8);
  }
  console.set_cursor(remembered_cursor);
  console.set_color(remembered_colors);
}

}  // namespace tavorin
