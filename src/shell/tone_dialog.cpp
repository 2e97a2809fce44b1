/*
 * Asks for the tone pitch in a window over the start screen, limits the answer and puts back what
 * the window covered.
 */
#include "shell/tone_dialog.h"

#include "console/field_entry.h"
#include "platform/cp850.h"
#include "program/program_state.h"
#include "screenkit/boxwork.h"
#include "screenkit/centertext.h"

namespace tavorin {

int TONALIDADE(ProgramState& state) {
  constexpr int kDefaultPitch = 1000;
  constexpr int kDigits = 4;
  Console& console = state.console;
  const std::string& text_color = state.colors.CMENSBOX1;

  const CursorShape shape = console.cursor();
  int pitch = kDefaultPitch;
  // The window ends at row 19 and column 70; its shadow reaches row 20 and column 72, so saving
  // only the window would leave the shadow behind.
  const ScreenImage behind = console.save_region(9, 9, 21, 72);  // window, shadow, one row more

  console.set_cursor(CursorShape::kNormal);
  BOXWORK(state.console, state.colors, 9, 9, 19, 70, kWindowBox, "Configuraçäo!"_cp, true);
  console.set_color(text_color + ",w/n");
  const std::string_view question = "Qual a tonalidade desejada:";
  console.write_at(12, 22, question);
  // One blank after the question: 22 + 27 + 1 puts the field at column 50.
  const int field_column = 22 + static_cast<int>(question.size()) + 1;
  // Shows the default now, so the field is already visible while the lines below it are written;
  // entry starts only once the window is complete.
  show_number_field(console, 12, field_column, pitch, kDigits);
  console.write_at(13, 22, "Valores na faixa de audio audivel");
  console.write_at(14, 22, "Ex.: 1900 - tonalidade aguda     ");
  console.write_at(15, 22, "      500 - tonalidade grave     ");
  CENTERTEXT(console, 17, "Näo passe para a proxima aula sem saber"_cp, text_color);
  CENTERTEXT(console, 18, "efetivamente a Aula anterior.", text_color);

  enter_number(console, 12, field_column, pitch, kDigits);
  // Four digits allow values outside the range. A low one, such as 0 or 499, becomes 1000 rather
  // than 500, while 2500 becomes 1900.
  if (pitch < 500) {
    pitch = kDefaultPitch;
  } else if (pitch > 1900) {
    pitch = 1900;
  }

  console.restore_region(9, 9, 21, 72, behind);
  console.set_cursor(shape);
  return pitch;
}

}  // namespace tavorin
