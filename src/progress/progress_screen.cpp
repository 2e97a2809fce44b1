/*
 * Draws the progress report over the full 80 by 25 screen and waits for one key. show_progress
 * saves the screen, cursor and colour, picks draw_empty or draw_report, and puts everything back
 * after the key. draw_report lays out a finished ProgressReport in fixed cells, so the row and
 * column constants, the cell formats and the numbers of lessons and characters have to agree. Text
 * from the report is UTF-8 and passes through cp() before it is written; from then on one byte is
 * one column, which the width limits rely on.
 */
#include "progress/progress_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "console/screen_meaning.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "progress/progress_report.h"
#include "screenkit/boxwork.h"
#include "screenkit/centertext.h"

namespace tavorin {
namespace {

// The shares' colours on the box's cyan: green, brown-yellow, red, and dark grey for none.
constexpr std::string_view kGood = "g/bg";
constexpr std::string_view kFair = "gr+/bg";
constexpr std::string_view kPoor = "r/bg";
constexpr std::string_view kNone = "n+/bg";

// Colours a character's cell by its band; kNone shares the final return.
std::string_view band_color(ShareBand band) {
  switch (band) {
    case ShareBand::kGood:
      return kGood;
    case ShareBand::kFair:
      return kFair;
    case ShareBand::kPoor:
      return kPoor;
    case ShareBand::kNone:
      break;
  }
  return kNone;
}

// Lessons in two columns of seven rows, the characters in four of eleven.
constexpr int kLessonRow = 3;
// Seven rows take lessons 1-7 in the first column and the rest in the second: lesson 13 has index
// 12 and falls on row 3 + 12 % 7 = 8 at column 41.
constexpr int kLessonRows = 7;
constexpr int kLessonColumns[] = {3, 41};
constexpr int kCharacterRow = 11;
// Four columns of eleven give exactly 44 cells on rows 11-21, right above the confusions on row
// 22. One more character would index past kCharacterColumns, so the layout must grow together with
// the table.
constexpr int kCharacterRows = 11;
constexpr int kCharacterColumns[] = {3, 22, 41, 60};

// The byte the screen shows as `glyph`, also among the glyphs of the control range (0x1A is
// the arrow), which the code page's text conversion keeps for control codes.
constexpr char screen_glyph(char32_t glyph) {
  // Searches from byte 1, so 0 is never the answer; a glyph the code page lacks gives '?'.
  for (std::size_t byte = 1; byte < kCp850ToUnicode.size(); ++byte) {
    if (kCp850ToUnicode[byte] == glyph) {
      return static_cast<char>(byte);
    }
  }
  return '?';
}
constexpr char kArrow = screen_glyph(U'→');

std::string cp(const std::string& utf8) {
  return utf8_to_cp850(utf8);
}

// "  1ª" ... " 13ª", as the main menu names them.
std::string lesson_name(int lesson) {
  // Three digits and the ordinal sign make four columns, the width of the "Aula" heading.
  char number[8];
  std::snprintf(number, sizeof number, "%3d", lesson);
  return number + std::string("ª"_cp);
}

std::string day_month(WallTime when) {
  const std::string iso = iso_time(when);
  return iso.substr(8, 2) + "/" + iso.substr(5, 2);
}

void draw_empty(ProgramState& state, std::string_view why) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  BOXWORK(console, colors, 8, 14, 16, 65, kWindowBox, "Progresso"_cp, true);
  CENTERTEXT(console, 11, why, colors.CMENSBOX1);
  // An empty summary leads to the first lesson without a list of characters, so the line stays
  // short enough for this box.
  CENTERTEXT(console, 12, cp(advice_text(make_report(ProgressSummary{}))), colors.CMENSBOX1);
  CENTERTEXT(console, 14, "Qualquer tecla volta"_cp, colors.CMENSBOX);
  console.meaning().say(joined(readable(why), cp(advice_text(make_report(ProgressSummary{})))),
                        ScreenRegion{10, 15, 14, 64});
}

void draw_report(ProgramState& state, const ProgressReport& report) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  BOXWORK(console, colors, 0, 0, 24, 79, kWindowBox, "Progresso  (qualquer tecla volta)"_cp, false);
  char cell[64];
  for (const int column : kLessonColumns) {
    console.write_at(kLessonRow - 1, column, "Aula  Feitos  Último  Melhor  Quando"_cp,
                     colors.CMENSBOX);
  }
  for (const LessonProgress& lesson : report.lessons) {
    const int index = lesson.lesson - 1;
    const int row = kLessonRow + index % kLessonRows;
    const int column = kLessonColumns[index / kLessonRows];
    // A lesson without runs has no shares or date to show, so it gets a dash in the grey of "no
    // answers".
    if (lesson.exercises == 0) {
      std::snprintf(cell, sizeof cell, "  %6s", "-");
      console.write_at(row, column, lesson_name(lesson.lesson) + cell, kNone);
      continue;
    }
    std::snprintf(cell, sizeof cell, "  %6d  %5d%%  %5d%%  %s", lesson.exercises,
                  lesson.last_percent, lesson.best_percent, day_month(lesson.last_when).c_str());
    console.write_at(row, column, lesson_name(lesson.lesson) + cell, colors.CMENSBOX1);
  }

  for (const int column : kCharacterColumns) {
    console.write_at(kCharacterRow - 1, column, "  Resp. Certo   ms", colors.CMENSBOX);
  }
  for (std::size_t i = 0; i < report.characters.size(); ++i) {
    const CharacterProgress& character = report.characters[i];
    const int row = kCharacterRow + static_cast<int>(i) % kCharacterRows;
    const int column = kCharacterColumns[i / kCharacterRows];
    const std::string shown = cp(character.character);
    if (character.answers == 0) {
      std::snprintf(cell, sizeof cell, "%s %5s", shown.c_str(), "-");
    } else {
      std::string reaction = "-";
      if (character.median_reaction_ms) {
        // Held to four characters, -999 to 9999, because the cell is 18 columns wide and the next
        // one starts 19 columns on; a longer number would run into it.
        reaction = std::to_string(std::clamp(*character.median_reaction_ms, -999, 9999));
      }
      std::snprintf(cell, sizeof cell, "%s %5d %4d%% %4s", shown.c_str(), character.answers,
                    character.percent(), reaction.c_str());
    }
    console.write_at(row, column, cell, band_color(share_band(character)));
  }

  std::string confusions(" Confusões:"_cp);
  if (report.confusions.empty()) {
    confusions += " nenhuma";
  }
  for (const Confusion& confusion : report.confusions) {
    const std::string item = "  " + cp(confusion.sent) + " " + std::string(1, kArrow) + " " +
                             cp(confusion.typed.empty() ? "?" : confusion.typed) + " " +
                             std::to_string(confusion.times) + std::string("×"_cp);
    // The list comes most frequent first, so stopping at the first item that does not fit leaves
    // out the rarer ones. 74 bytes from column 3 end at column 76, inside the frame.
    if (confusions.size() + item.size() > 74) {
      break;
    }
    confusions += item;
  }
  console.write_at(22, 3, confusions, colors.CMENSBOX1);
  std::string advice = cp(advice_text(report));
  // Gets the advice in full, while the copy written on row 23 is cut to 74 columns just below.
  console.meaning().say(cp(totals_text(report) + ". " + advice_text(report)),
                        ScreenRegion{2, 2, 23, 77});
  advice.resize(std::min<std::size_t>(advice.size(), 74));
  console.write_at(23, 3, advice, colors.CMENSBOX);
}

}  // namespace

// A missing store and a store without answers get different notices: in the first case practising
// would not fill the report.
void show_progress(ProgramState& state) {
  Console& console = state.console;
  // Image, position, cursor shape and colour are all taken before anything is drawn, since drawing
  // changes them.
  const ScreenImage screen = console.save_screen();
  const int row = console.row();
  const int column = console.column();
  const CursorShape shape = console.set_cursor(CursorShape::kOff);
  const ColorState remembered = console.set_color(state.colors.CMENSBOX1);
  if (state.progress == nullptr) {
    draw_empty(state, "O progresso não está sendo registrado."_cp);
  } else if (state.progress->summary().answers == 0) {
    draw_empty(state, "Nenhum exercício registrado ainda."_cp);
  } else {
    draw_report(state, make_report(state.progress->summary()));
  }
  {
    // A tap anywhere closes it too, as a key does; the menu under it sees no tap.
    PointerTargets::Layer targets = console.pointer_targets().open_layer();
    // A tap counts as Enter. The layer lives only inside this block, so it is gone before the
    // former screen is put back.
    targets.add_anywhere(key::kEnter);
    console.read_key();
  }
  console.restore_screen(screen);
  console.set_position(row, column);
  console.set_cursor(shape);
  console.set_color(remembered);
}

}  // namespace tavorin
