/*
 * Draws a single-line frame in two colours, the edges first and the four corners over their ends.
 */
#include "screenkit/box3d.h"

#include "platform/cp850.h"

namespace tavorin {

void BOX3D(Console& console, int top, int left, int bottom, int right, std::string_view first,
           std::string_view second) {
  const ColorState remembered = console.color();
  const std::string_view horizontal = "─"_cp;
  const std::string_view vertical = "│"_cp;
  for (int column = left; column <= right; ++column) {
    console.write_at(top, column, horizontal, first);
    console.write_at(bottom, column, horizontal, second);
  }
  for (int row = top; row <= bottom; ++row) {
    console.write_at(row, left, vertical, first);
    console.write_at(row, right, vertical, second);
  }
  // Both loops run through the corner cells, so the corners are written last; drawn earlier, a
  // plain edge piece would replace them.
  console.write_at(top, left, "┌"_cp, first);
  console.write_at(bottom, left, "└"_cp, first);
  console.write_at(top, right, "┐"_cp, second);
  console.write_at(bottom, right, "┘"_cp, second);
  console.set_color(remembered);
}

}  // namespace tavorin
