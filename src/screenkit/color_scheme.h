#pragma once
// The thirteen program-wide colour strings, created once at start-up and never changed.

#include <string>

namespace tavorin {

struct ColorScheme {
  std::string CWORK_BACK = "b+/b";   // main screen background and lit frame edges
  std::string CWORK_FORE = "n/b";    // shaded frame edges on the main screen
  std::string CCOLORTOP = "gr+/b";   // texts of the main screen and the speed box
  std::string CMENSBOX3 = "w+/b";    // menu prompts
  std::string CMENSBOX31 = "r+/b";   // the current menu prompt
  std::string CBACKBOX = "bg+/bg";   // work window: fill and lit edges
  std::string CFOREBOX = "n/bg";     // work window: shaded edges
  std::string CMENSBOX = "gr+/bg";   // work window: title
  std::string CMENSBOX1 = "w+/bg";   // texts and dialog prompts inside windows
  std::string CBACKWARNI = "r+/r";   // warning window: fill and lit edges
  std::string CFOREWARNI = "n/r";    // warning window: shaded edges
  std::string CMENSWARNI = "gr+/r";  // warning window: title
  std::string CMENSBOX2 = "w+/r";    // warning window: message text
};

}  // namespace tavorin
