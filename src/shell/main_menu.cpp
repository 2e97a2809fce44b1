/*
 * Draws the main menu and runs what is chosen from it. One table gives each button's frame,
 * prompt, message and tap area, and an entry's position in it, counted from 1, is the choice that
 * MYMENU returns. The dispatcher relies on those same numbers, so the table and its ranges must
 * change together.
 */
#include "shell/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/light_bar_menu.h"
#include "platform/cp850.h"
#include "program/confirm.h"
#include "program/program_state.h"
#include "screenkit/box3d.h"
#include "screenkit/menu_panel.h"
#include "training/lesson_menu.h"

namespace tavorin {
namespace {

struct Button {
  int top, left, bottom, right;
  int prompt_row, prompt_column;
  std::string_view prompt;
  std::string_view message;
};

// The order fixes the choice numbers: "Textos" is entry 14 and "Terminar" entry 15. The one-digit
// lesson prompts end in a blank so that they are as wide as "10ª".
constexpr std::array<Button, 15> kButtons = {{
    {10, 2, 12, 10, 11, 5, "1ª "_cp, "Letras:  A E I O U T M"},
    {10, 11, 12, 19, 11, 14, "2ª "_cp, "Letras:  B  D  V"},
    {10, 20, 12, 28, 11, 23, "3ª "_cp, "Letras:  R  G  N"},
    {10, 29, 12, 37, 11, 32, "4ª "_cp, "Letras:  S  C  P"},
    {13, 2, 15, 10, 14, 5, "5ª "_cp, "Letras:  J  F  L"},
    {13, 11, 15, 19, 14, 14, "6ª "_cp, "Letras:  K  Q  X"},
    {13, 20, 15, 28, 14, 23, "7ª "_cp, "Letras:  H  Z"},
    {13, 29, 15, 37, 14, 32, "8ª "_cp, "Letras:  Y  W  ."},
    {16, 2, 18, 10, 17, 5, "9ª "_cp, "Letras:  Ç  É  à"_cp},
    {16, 11, 18, 19, 17, 14, "10ª"_cp, "Letras:  -  /"},
    {16, 20, 18, 28, 17, 23, "11ª"_cp, "Letras:  ,  ?"},
    {16, 29, 18, 37, 17, 32, "12ª"_cp, "Letras:  1  2  3  4  5"},
    {19, 2, 21, 10, 20, 5, "13ª"_cp, "Letras:  6  7  8  9  0"},
    {19, 11, 21, 24, 20, 15, "Textos", "Trans/Rec. de textos"},
    {19, 25, 21, 37, 20, 27, "Terminar", "Termina o Tavorin"},
}};

}  // namespace

std::optional<int> MYMENU(ProgramState& state, int menu) {
  if (menu != 1) {
    return std::nullopt;
  }
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  for (const Button& b : kButtons) {
    BOX3D(console, b.top, b.left, b.bottom, b.right, colors.CWORK_BACK, colors.CWORK_FORE);
  }
  // Joins two colours into one string, "w+/b,r+/b": the first for the prompts, the second for the
  // current one.
  console.set_color(colors.CMENSBOX3 + "," + colors.CMENSBOX31);
  LightBarMenu main_menu(console);
  for (const Button& b : kButtons) {
    main_menu.prompt(b.prompt_row, b.prompt_column, b.prompt, panel_message(b.message));
    // The tap area is the whole button, frame included, not just the prompt's few characters. The
    // call names no prompt, so it stays right after the one it belongs to.
    main_menu.tap_area(b.top, b.left, b.bottom, b.right);
  }
  return main_menu.run();
}

void dispatch_main_choice(ProgramState& state, int choice) {
  if (choice >= 1 && choice <= 6) {
    CW_STUDY(state, choice);
  } else if (choice >= 7 && choice <= 14) {
    CW_STUDY_(state, choice);
  } else {
    // Takes 15 and also 0, so Esc in the menu leads to the same exit question as "Terminar".
    SAIR(state);
  }
}

}  // namespace tavorin
