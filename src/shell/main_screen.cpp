#include "shell/main_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/cp850.h"
#include "program/program_state.h"
#include "screenkit/box3d.h"
#include "screenkit/centertext.h"

namespace tavorin {
namespace {

// The product name in block letters seven rows high with strokes two characters wide: "TA"
// in the upper block (left of the repeater panel), "VORIN" in the lower one. '#' marks a stroke.
constexpr std::array<std::string_view, 14> kLogo = {
    "######  ####",  //
    "###### ##  ##",
    "  ##   ##  ##",
    "  ##   ######",
    "  ##   ##  ##",
    "  ##   ##  ##",
    "  ##   ##  ##",
    "##  ##  ####  #####  ###### ##  ##",
    "##  ## ##  ## ##  ##   ##   ### ##",
    "##  ## ##  ## ##  ##   ##   ######",
    "##  ## ##  ## #####    ##   ## ###",
    "##  ## ##  ## ## ##    ##   ##  ##",
    " ####  ##  ## ##  ##   ##   ##  ##",
    "  ##    ####  ##  ## ###### ##  ##",
};

constexpr int kLogoTop = 7;
// Each row is written from column 40 with two blanks before its glyphs: they stand centred in
// the panel, and clear of column 41, which text practice's letters panel frames but does not
// write over.
constexpr int kLogoColumn = 40;

std::string logo_row(std::string_view pattern) {
  std::string row = "  ";
  for (const char c : pattern) {
    row += c == '#' ? "┐"_cp : std::string_view(" ");
  }
  return row;
}

}  // namespace

void draw_main_screen(ProgramState& state) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  console.set_color(colors.CWORK_BACK);
  console.clear_screen();
  console.set_position(0, 0);
  BOX3D(console, 0, 0, 24, 79, colors.CWORK_BACK, colors.CWORK_FORE);
  BOX3D(console, 1, 1, 5, 78, colors.CWORK_BACK, colors.CWORK_FORE);
  BOX3D(console, 6, 1, 22, 38, colors.CWORK_FORE, colors.CWORK_BACK);
  BOX3D(console, 6, 39, 22, 78, colors.CWORK_FORE, colors.CWORK_BACK);
  for (std::size_t i = 0; i < kLogo.size(); ++i) {
    console.write_at(kLogoTop + static_cast<int>(i), kLogoColumn, logo_row(kLogo[i]));
  }
  // Block letters, which a screen reader reads as what they spell.
  SayOptions upper;
  upper.spells = "TA";
  console.meaning().say({}, ScreenRegion{kLogoTop, kLogoColumn + 2, kLogoTop + 6, kLogoColumn + 14},
                        upper);
  SayOptions lower;
  lower.spells = "VORIN";
  console.meaning().say(
      {}, ScreenRegion{kLogoTop + 7, kLogoColumn + 2, kLogoTop + 13, kLogoColumn + 35}, lower);
  console.write_at(8, 11, "TAVORIN - MENU", colors.CCOLORTOP);
  console.write_at(8, 59, state.texts.repeater[0], colors.CCOLORTOP);
  console.write_at(10, 59, state.texts.repeater[1], colors.CCOLORTOP);
  console.write_at(11, 59, state.texts.repeater[2], colors.CCOLORTOP);
  for (std::size_t i = 0; i < state.texts.club.size(); ++i) {
    CENTERTEXT(console, 2 + static_cast<int>(i), state.texts.club[i], colors.CCOLORTOP);
  }
}

}  // namespace tavorin
