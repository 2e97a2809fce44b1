#pragma once
// Where a picture goes on a screen: the rectangle kind and the 4:3 fit that the window and the
// terminal both place the monitor's picture with.

namespace tavorin {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest rectangle of a `width` x `height` grid, centred, that shows a 4:3 picture with
// its shape, where one grid unit is `unit_aspect` times as tall as it is wide (2 for terminal
// cells, 1 for square pixels). Empty when the grid is.
Rect fit_four_by_three(int width, int height, double unit_aspect);

}  // namespace tavorin
