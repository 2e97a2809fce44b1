/*
 * Fits a 4:3 picture into a grid by trying the full width first and falling back to the full
 * height when that is too tall.
 */
#include "platform/picture_geometry.h"

#include <algorithm>
#include <cmath>

namespace tavorin {

Rect fit_four_by_three(int width, int height, double unit_aspect) {
  if (width <= 0 || height <= 0 || unit_aspect <= 0) {
    return {};
  }
  // A picture w units wide is w * 3 / (4 * aspect) units tall.
  int fitted_width = width;
  // For 80x25 with aspect 2, the full width needs 30 rows, so the height becomes 25, the width 67
  // and x 6.
  int fitted_height = static_cast<int>(std::lround(fitted_width * 3.0 / (4.0 * unit_aspect)));
  if (fitted_height > height) {
    fitted_height = height;
    fitted_width = static_cast<int>(std::lround(height * 4.0 * unit_aspect / 3.0));
    fitted_width = std::min(fitted_width, width);
  }
  fitted_width = std::max(fitted_width, 1);
  fitted_height = std::max(fitted_height, 1);
  return {(width - fitted_width) / 2, (height - fitted_height) / 2, fitted_width, fitted_height};
}

}  // namespace tavorin
