/*
 * Runs the program from its first screen to the main menu loop. TAVORIN saves the screen it finds,
 * writes the start lines, sets up keys and menu behaviour, and then asks for the tone, shows the
 * splash and asks for the speed. The answers are kept in the shared ProgramState, which the later
 * screens receive. The loop then alternates between showing the menu and running the choice.
 */
#include "shell/tavorin.h"

#include <string>

#include "console/field_entry.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "progress/progress_screen.h"
#include "screenkit/box3d.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/tone_dialog.h"
#include "splash/splash_screen.h"

namespace tavorin {
namespace {

constexpr int kMessageRow = 23;

void write_start_lines(ProgramState& state) {
  Console& console = state.console;
  const SiteTexts& texts = state.texts;
  console.write_at(1, 10, texts.product);
  console.write_at(2, 10, texts.release);
  for (std::size_t i = 0; i < texts.credits.size(); ++i) {
    console.write_at(3 + static_cast<int>(i), 10, texts.credits[i]);
  }
  // Two rows at most fit between the credits and the tone dialog.
  for (std::size_t i = 0; i < state.start_notices.size() && i < 2; ++i) {
    // The notices take rows 7 and 8; the tone dialog opens at row 9 and would cover a third.
    console.write_at(7 + static_cast<int>(i), 10, state.start_notices[i]);
  }
}

void apply_console_settings(ProgramState& state) {
  // The key handlers below hold a reference to the state, so it must outlive their use by the
  // console.
  Console& console = state.console;
  // F1 shows the splash picture again from any menu or field.
  console.set_key_handler(key::kF1, [&state] { PCX_(state); });
  // F2, which no menu takes, shows the progress kept over earlier runs; any key comes back.
  console.set_key_handler(key::function_key(2), [&state] { show_progress(state); });
  console.set_cursor(CursorShape::kOff);
  console.set_message_row(kMessageRow, true);
  console.set_menu_wrap(true);
}

}  // namespace

// Saves the part of the panel it covers and puts it back at the end, so the main screen must
// already be drawn.
void ask_speed(ProgramState& state) {
  Console& console = state.console;
  const std::string& color = state.colors.CCOLORTOP;
  const ScreenImage OLD_MAU = console.save_region(10, 2, 15, 37);
  BOX3D(console, 12, 2, 15, 37, state.colors.CWORK_BACK, state.colors.CWORK_FORE);
  // Set before the field opens, so this is the speed that stands if the entry is left without a
  // change.
  state.morse.VELO = "08";
  console.write_at(13, 8, "Qual velocidade desejada", color);
  console.write_at(14, 8, "08  ou  12  PPM  ?   ", color);

  FieldOptions options;
  options.color_string = color;
  options.check = [](std::string_view speed) { return speed == "08" || speed == "12"; };
  options.label = "Qual velocidade desejada, 08 ou 12 PPM?";
  // A tap on "08" or "12" types it.
  auto typed = [](char first, char second) {
    // Home comes first so that the two digits go in from the start of the field, wherever its
    // cursor is. The digits are captured by value because the inner function is used after typed
    // has returned.
    return [first, second](int, int) { return std::vector<int>{key::kHome, first, second}; };
  };
  // The columns follow the text written from column 8 above: "08" covers 8-9 and "12" covers
  // 16-17. Moving or rewording that line means changing these too.
  options.tap_choices = {{14, 8, 14, 9, typed('0', '8')}, {14, 16, 14, 17, typed('1', '2')}};
  enter_text(console, 14, 30, state.morse.VELO, options);

  if (state.morse.VELO == "12") {
    state.morse.PON = "0.7";
    state.morse.TRA = "4.5";
  } else {
    state.morse.PON = "0.9";
    state.morse.TRA = "7";
  }
  console.restore_region(10, 2, 15, 37, OLD_MAU);
}

void TAVORIN(ProgramState& state) {
  Console& console = state.console;
  console.set_color("");
  // The cursor position and screen are recorded before the clearing below, which would lose both.
  state.NOLDROW = console.row();
  state.NOLDCOL = console.column();
  state.VSCREENDOS = console.save_screen();
  console.clear_screen();
  console.set_position(0, 0);
  write_start_lines(state);
  apply_console_settings(state);

  state.morse.NTONALIDAD = TONALIDADE(state);
  show_startup_splash(state);

  draw_main_screen(state);
  ask_speed(state);

  for (;;) {
    // The choice is stored before it is run. If the exit question returns, the loop simply shows
    // the menu again.
    state.NOPCAO = MYMENU(state, 1).value_or(0);
    dispatch_main_choice(state, state.NOPCAO);
  }
}

}  // namespace tavorin
