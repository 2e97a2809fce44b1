#pragma once
// The program-wide variables: created at start-up and read by every screen. One object,
// passed to the screens, rather than global variables.

#include <string>
#include <vector>

#include "console/console.h"
#include "morse/alphabets.h"
#include "morse/morse_settings.h"
#include "native/random.h"
#include "native/video_adapter.h"
#include "platform/progress_store.h"
#include "program/site_texts.h"
#include "screenkit/color_scheme.h"

namespace tavorin {

struct ProgramState {
  explicit ProgramState(Console& c) : console(c), alphabets(build_alphabets()) {}

  Console& console;

  ColorScheme colors;
  MorseSettings morse;  // NTONALIDAD, VELO, PON and TRA

  int NOLDROW = 0;  // cursor found at start
  int NOLDCOL = 0;
  ScreenImage VSCREENDOS;  // screen found at start

  int NOPCAO = 0;  // last main-menu choice
  int A = 0;       // the key read while the splash picture waits

  Alphabets alphabets;

  VideoAdapter video{&console};  // the graphics adapter, shown through the console
  // The display status register, set at start-up: the monochrome one on a monochrome display.
  int status_port = video_port::kColorStatus;
  RandomGenerator random{console.clock()};  // RANDOM's state, 0x5555 at start

  SiteTexts texts;
  // Lines the start screen adds below the credits, such as the sound device being missing.
  std::vector<std::string> start_notices;

  // Where exercises are recorded and the calendar that stamps them; without either, nothing
  // is kept (no store opened) and the progress screen says so.
  ProgressStore* progress = nullptr;
  const Calendar* calendar = nullptr;
};

// Start-up step ahead of everything else: records the status port the display calls for and
// has every later mode set load the standard colours.
void detect_video_adapter(ProgramState& state);

// The next number of the program's generator (state.random, sampling state.status_port):
// 0..65535, or with `as_signed` the same 16 bits read as -32768..32767.
int RANDOM(ProgramState& state, bool as_signed = false);

}  // namespace tavorin
