#include <benchmark/benchmark.h>

#include "console/light_bar_menu.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "platform/screen_text.h"
#include "program/program_state.h"
#include "shell/main_screen.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

// One key that moves the main menu's bar, on the headless console: the redraw of two prompts
// and the message, and the presentation that follows, with what the screen means worked out
// for the display (and, with the argument 1, the page's text rows too). Compared with 0, the
// difference is what the screen-reader text costs a key natively.
void BM_MainMenuBarMove(benchmark::State& state) {
  HeadlessConsole h;
  ProgramState program(h.console);
  h.console.set_message_row(23, true);
  h.console.set_menu_wrap(true);
  draw_main_screen(program);
  const bool rows = state.range(0) != 0;
  h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    if (rows) {
      benchmark::DoNotOptimize(readable_rows(h.display.cells(), h.display.text()));
    }
    if (!state.KeepRunning()) {
      return ScriptedKey{key::kEsc, std::nullopt};
    }
    return ScriptedKey{key::kRight, std::nullopt};
  });
  h.console.set_color(program.colors.CMENSBOX3 + "," + program.colors.CMENSBOX31);
  LightBarMenu menu(h.console);
  for (int i = 0; i < 15; ++i) {
    menu.prompt(11 + 3 * (i / 4), 5 + 9 * (i % 4), "1ª "_cp, "Letras:  A E I O U T M");
  }
  menu.run();
}

BENCHMARK(BM_MainMenuBarMove)->Arg(0)->Arg(1);

}  // namespace
}  // namespace tavorin
