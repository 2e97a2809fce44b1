/*
 * Reads a setting's leading number with strtod, ignoring any text after it.
 */
#include "morse/morse_settings.h"

#include <cstdlib>

namespace tavorin {

double text_as_number(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace tavorin
