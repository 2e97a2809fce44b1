#include "screenkit/shadow.h"

namespace tavorin {
namespace {

constexpr int kLastRow = kScreenRows - 1;
constexpr int kLastColumn = kScreenColumns - 1;

// Recolours a region by saving it, replacing its attributes and writing it back. An empty region
// is skipped, as for the lower strip of a window less than three columns wide.
void darken(Console& console, int top, int left, int bottom, int right, int attribute) {
  if (top > bottom || left > right) {
    return;
  }
  const ScreenImage image = console.save_region(top, left, bottom, right);
  console.restore_region(top, left, bottom, right, REPLATTR(image, attribute));
}

}  // namespace

std::string REPLATTR(std::string_view image, int attribute) {
  std::string result(image);
  // The image holds pairs of character and attribute, so the attributes are at the odd offsets.
  for (std::size_t i = 1; i < result.size(); i += 2) {
    result[i] = static_cast<char>(attribute & 0xFF);
  }
  return result;
}

void SHADOW(Console& console, int top, int left, int bottom, int right,
            std::optional<int> attribute) {
  const int shade = attribute.value_or(console.is_color() ? 8 : 7);
  const int shadow_bottom = bottom == kLastRow ? bottom : bottom + 1;
  int shadow_right = right + 2;
  // The right strip is cut to the columns left: with the last column at 79, a window ending at 77
  // gets two, at 78 one and at 79 none.
  if (right == kLastColumn) {
    shadow_right = right;
  } else if (right + 1 == kLastColumn) {
    shadow_right = right + 1;
  }
  if (shadow_right != right) {
    darken(console, top + 1, right + 1, shadow_bottom, shadow_right, shade);
  }
  if (shadow_bottom != bottom) {
    darken(console, shadow_bottom, left + 2, shadow_bottom, right, shade);
  }
}

}  // namespace tavorin
