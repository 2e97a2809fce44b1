#pragma once
// The program-wide variables: created at start-up and read by every screen. One object,
// passed to the screens, rather than global variables.

#include <string>
#include <vector>

#include "console/console.h"
#include "morse/alphabets.h"
#include "native/random.h"
#include "shell/color_scheme.h"
#include "shell/site_texts.h"
#include "splash/video_adapter.h"

namespace tavorin {

struct ProgramState {
  explicit ProgramState(Console& c) : console(c), alphabets(build_alphabets()) {}

  Console& console;

  ColorScheme colors;
  int NTONALIDAD = 1000;    // tone pitch in Hz
  std::string VELO = "08";  // speed, "08" or "12" words per minute
  std::string PON = "0.9";  // dot length in ticks, a text that reads as a number
  std::string TRA = "7";    // dash length in ticks

  int NOLDROW = 0;  // cursor found at start
  int NOLDCOL = 0;
  ScreenImage VSCREENDOS;  // screen found at start

  int NOPCAO = 0;  // last main-menu choice
  int A = 0;       // the key read while the splash picture waits

  Alphabets alphabets;

  VideoAdapter video{&console};  // the graphics adapter, shown through the console
  int status_port = 0x3DA;       // display status register, set at start-up: 0x3BA on monochrome
  RandomGenerator random{console.clock()};  // RANDOM's state, 0x5555 at start

  SiteTexts texts;
  // Lines the start screen adds below the credits, such as the sound device being missing.
  std::vector<std::string> start_notices;
};

// The number a text such as PON or TRA reads as ("0.9" is 0.9; no number reads as 0).
double text_as_number(const std::string& text);

}  // namespace tavorin
