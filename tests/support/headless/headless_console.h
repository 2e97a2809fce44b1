#pragma once

#include <string>

#include "console/console.h"
#include "support/headless/clocked_tone_sink.h"
#include "support/headless/headless_display.h"
#include "support/headless/scripted_keys.h"
#include "support/headless/virtual_clock.h"

namespace tavorin {

// The console with every backend headless: a virtual clock, scripted keys, a screen the test
// reads back and a tone sink that records. The real screen code runs against it.
struct HeadlessConsole {
  explicit HeadlessConsole(bool color = true) : display(color) {}

  VirtualClock clock;
  HeadlessDisplay display;
  ScriptedKeys keys{clock};
  ClockedToneSink tones{clock, /*record=*/true};
  // Mutable so that the readers below can present what is pending, as any wait would.
  mutable Console console{display, keys, clock, tones};

  // The readers give the screen as the student sees it once the program next waits: the
  // presented screen, after the console has presented what is pending.
  // Row `row` of that screen as UTF-8 text.
  std::string row_text(int row) const;
  // Columns first..last of a row.
  std::string text(int row, int first, int last) const;
  std::uint8_t attr(int row, int column) const;
  std::uint8_t byte(int row, int column) const;
  // The whole screen, one line per row.
  std::string screen_text() const;
};

}  // namespace tavorin
