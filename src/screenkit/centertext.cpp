/*
 * Centres text by taking half its length from column 40.
 */
#include "screenkit/centertext.h"

#include <cmath>

namespace tavorin {

int centred_column(std::size_t length) {
  // For 29 characters, |14.5 - 40| is 25.5, cut to 25.
  return static_cast<int>(std::fabs(static_cast<double>(length) / 2.0 - 40.0));
}

void CENTERTEXT(Console& console, int row, std::string_view text, std::string_view color_string) {
  console.write_at(row, centred_column(text.size()), text, color_string);
}

}  // namespace tavorin
