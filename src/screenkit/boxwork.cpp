/*
 * Paints a work window in layers: the filled area, the frame over it, the title on the row below
 * the top edge and, if asked, the shadow outside it. The kind settles three colours before drawing
 * starts, and the fill, frame and title use only those.
 */
#include "screenkit/boxwork.h"

#include <cmath>
#include <string>

#include "console/console.h"
#include "screenkit/box3d.h"
#include "screenkit/color_scheme.h"
#include "screenkit/shadow.h"

namespace tavorin {

void BOXWORK(Console& console, const ColorScheme& colors, int top, int left, int bottom, int right,
             int kind, std::string_view title, bool shadow) {
  const ColorState remembered_colors = console.color();
  const CursorShape remembered_cursor = console.set_cursor(CursorShape::kOff);

  // For another kind every part is drawn in the standard colour in force at the call.
  std::string fill = ",";
  std::string shaded = ",";
  std::string title_color = ",";
  if (kind == kWindowBox) {
    fill = colors.CBACKBOX;
    shaded = colors.CFOREBOX;
    title_color = colors.CMENSBOX;
  } else if (kind == kWindowWarning) {
    fill = colors.CBACKWARNI;
    shaded = colors.CFOREWARNI;
    title_color = colors.CMENSWARNI;
  }

  console.set_color(fill);
  console.clear_region(top, left, bottom, right);
  console.set_position(top, left);
  BOX3D(console, top, left + 1, bottom, right - 1, fill, shaded);

  // Half the title's length is taken from the window's middle and the fraction is cut off. For
  // "Letra" over columns 40 to 59 the middle is 49.5, so the title starts at 49.5 - 2.5 = 47.
  const double middle = left + (right - left) / 2.0;
  const int title_column =
      static_cast<int>(std::fabs(static_cast<double>(title.size()) / 2.0 - middle));
  console.write_at(top + 1, title_column, title, title_color);
  SayOptions said;
  said.title = true;
  console.meaning().say(readable(title), ScreenRegion{top + 1, left, top + 1, right}, said);

  if (shadow) {
    SHADOW(console, top, left, bottom, right, 8);
  }
  console.set_cursor(remembered_cursor);
  console.set_color(remembered_colors);
}

}  // namespace tavorin
