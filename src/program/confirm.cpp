#include "program/confirm.h"

#include <chrono>
#include <string>

#include "console/light_bar_menu.h"
#include "platform/cp850.h"
#include "program/program_state.h"
#include "screenkit/boxwork.h"
#include "screenkit/centertext.h"

namespace tavorin {
namespace {

// Both dialogs: the red window with its question, and the two prompts at the given columns.
// Returns the menu's choice: 1 for Sim, 2 for Não, 0 for Esc.
int ask(ProgramState& state, std::string_view question, int sim_column, int nao_column) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  console.set_cursor(CursorShape::kOff);
  BOXWORK(state.console, state.colors, 9, 9, 16, 70, kWindowWarning, "Confirmaçäo!"_cp, true);
  CENTERTEXT(console, 12, question, colors.CMENSBOX2);
  const int question_column = (80 - static_cast<int>(question.size())) / 2;
  SayOptions asked;
  asked.heading = true;
  console.meaning().say(question,
                        ScreenRegion{12, question_column, 12,
                                     question_column + static_cast<int>(question.size()) - 1},
                        asked);
  console.set_color(colors.CMENSBOX1 + "," + colors.CMENSBOX1 + "*");
  LightBarMenu menu(console);
  menu.prompt(14, sim_column, " Sim ");
  menu.prompt(14, nao_column, " Näo "_cp);
  return menu.run(0);
}

// The exit wipe: two sweeps of black columns, the even ones from the left and the odd ones
// from the right, crossing in the middle; after 40 steps the screen is black. The steps keep
// a beat of 6 ms from the start, so that the time each step takes to reach the screen does
// not add up: the wipe lasts its 240 ms however slow the terminal.
void wipe(ProgramState& state) {
  Console& console = state.console;
  Clock& clock = console.clock();
  constexpr auto kStep = std::chrono::milliseconds(6);
  const Clock::Duration start = clock.now();
  console.set_color("w/n");
  int left = 0;
  int right = 79;
  for (int step = 1; step <= 40; ++step) {
    console.clear_region(0, left, 24, left);
    console.set_position(0, left);
    console.clear_region(0, right, 24, right);
    console.set_position(0, right);
    clock.sleep_until(start + step * kStep);
    left += 2;
    right -= 2;
  }
}

}  // namespace

void SAIR(ProgramState& state) {
  Console& console = state.console;
  const ScreenImage screen = console.save_screen();
  const CursorShape shape = console.cursor();
  if (ask(state, "Deseja realmente terminar o TAVORIN?", 32, 42) == 1) {
    wipe(state);
    console.restore_screen(state.VSCREENDOS);
    console.set_position(state.NOLDROW, state.NOLDCOL);
    console.set_cursor(CursorShape::kNormal);
    console.quit();
  }
  console.restore_screen(screen);
  console.set_cursor(shape);
}

bool CONTINUA_(ProgramState& state, std::string_view activity) {
  Console& console = state.console;
  const ScreenImage screen = console.save_screen();
  const CursorShape shape = console.cursor();
  const std::string question = "Deseja realmente terminar o " + std::string(activity) + "?";
  const bool stop = ask(state, question, 35, 45) == 1;
  console.restore_screen(screen);
  console.set_cursor(shape);
  return stop;
}

}  // namespace tavorin
