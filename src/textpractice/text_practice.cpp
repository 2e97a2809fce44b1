#include "textpractice/text_practice.h"

#include <array>
#include <string>
#include <string_view>

#include "console/field_entry.h"
#include "console/light_bar_menu.h"
#include "morse/alphabets.h"
#include "morse/sender.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "screenkit/box3d.h"
#include "screenkit/boxwork.h"
#include "screenkit/menu_panel.h"
#include "screenkit/press_button.h"

namespace tavorin {
namespace {

constexpr int kTextLength = 70;

constexpr std::array<std::string_view, 5> kWarning = {
    "ATENÇÃO - Digite em  MINUSCULAS"_cp, "Letras  MAIUSCULAS e letras não"_cp,
    "constantes das  aulas,  causará"_cp, "ERRO no programa e será preciso"_cp,
    "re-executar o mesmo - TNX KILDO"_cp,
};

constexpr std::array<std::string_view, 3> kValidLetters = {
    "         LETRAS VÁLIDAS           "_cp,
    "a b c d e f g h i j k l m n o p q ",
    "r s t u v w x y z - / ç é à , ?   "_cp,
};

struct MenuItem {
  int top;  // of its frame, which spans columns 2-37
  std::string_view prompt;
  std::string_view message;
};

constexpr std::array<MenuItem, 2> kItems = {{
    {9, "Digitação tipo 1"_cp, "Para iniciantes"},
    {12, "Digitação tipo 2"_cp, "Para não iniciantes"_cp},
}};

// This panel's messages are 72 characters, so that they show from column 4.
constexpr std::size_t kMessageWidth = 72;

// Draws the type menu and runs it from `initial`. Returns 1, 2, or 0 for Esc.
int type_menu(ProgramState& state, int initial) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  console.write_at(kPanelMessageRow, 2, std::string(kTextLength, ' '));
  console.set_color(colors.CWORK_BACK + "," + colors.CMENSBOX3);
  console.clear_region(10, 2, 21, 37);
  for (const MenuItem& item : kItems) {
    BOX3D(console, item.top, kPanelItemLeft, item.top + 2, kPanelItemRight, colors.CWORK_BACK,
          colors.CWORK_FORE);
  }
  BOX3D(console, 15, 2, 21, 37, colors.CWORK_BACK, colors.CWORK_FORE);
  BOX3D(console, 17, 40, 21, 76, colors.CWORK_BACK, colors.CWORK_FORE);
  console.set_color(colors.CMENSBOX3 + "," + colors.CMENSBOX31);
  LightBarMenu menu(console);
  for (const MenuItem& item : kItems) {
    menu.prompt(item.top + 1, kPanelPromptColumn, item.prompt,
                panel_message(item.message, kMessageWidth));
    menu.tap_area(item.top, kPanelItemLeft, item.top + 2, kPanelItemRight);
  }
  for (std::size_t i = 0; i < kWarning.size(); ++i) {
    console.write_at(16 + static_cast<int>(i), 5, kWarning[i]);
  }
  for (std::size_t i = 0; i < kValidLetters.size(); ++i) {
    console.write_at(18 + static_cast<int>(i), 42, kValidLetters[i]);
  }
  return menu.run(initial);
}

// The field keeps only what can be sent: the capitals Ç, É and À become their small letters,
// and a key with no Morse code does nothing.
int sendable_key(const Alphabets& alphabets, int key) {
  switch (key) {
    case static_cast<unsigned char>("Ç"_cp[0]):
      return static_cast<unsigned char>("ç"_cp[0]);
    case static_cast<unsigned char>("É"_cp[0]):
      return static_cast<unsigned char>("é"_cp[0]);
    case static_cast<unsigned char>("À"_cp[0]):
      return static_cast<unsigned char>("à"_cp[0]);
    default:
      break;
  }
  if (key < 0 || key > 255) {
    return 0;
  }
  return lookup_combined(alphabets, static_cast<unsigned char>(key)) != 0 ? key : 0;
}

// The typed text without its trailing blanks; Esc leaves it empty.
std::string enter_practice_text(ProgramState& state) {
  Console& console = state.console;
  console.set_cursor(CursorShape::kNormal);
  BOXWORK(state.console, state.colors, 9, 3, 14, 78, kWindowPlain,
          "Digite o texto p/ ser transmitido", true);
  // One slot: the field keeps the menu's enhanced colour.
  console.set_color(state.colors.CMENSBOX2);
  std::string text(kTextLength, ' ');
  FieldOptions options;
  options.filter = [&state](int key) { return sendable_key(state.alphabets, key); };
  options.label = "Digite o texto p/ ser transmitido";
  show_text_field(console, 12, 5, text, options);
  enter_text(console, 12, 5, text, options);
  console.set_cursor(CursorShape::kOff);
  const std::size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

void send(ProgramState& state, char typed) {
  BEEP(state.console, state.morse,
       lookup_combined(state.alphabets, static_cast<unsigned char>(typed)));
}

// Type 1: each character shows on row 17 just before it sounds.
void send_shown(ProgramState& state, std::string_view text) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  console.set_color(colors.CMENSBOX2);
  BOXWORK(state.console, state.colors, 14, 3, 19, 78, kWindowPlain, "Este é o seu texto"_cp, true);
  console.write_at(kPanelMessageRow, 2, panel_esc_hint(), colors.CMENSBOX3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    console.write_at(17, 6 + static_cast<int>(i), text.substr(i, 1), colors.CMENSBOX2);
    send(state, text[i]);
  }
}

// Type 2: a key starts the hidden sending; the text is shown afterwards, and the key that
// closes it becomes the last key.
void send_hidden(ProgramState& state, std::string_view text, std::string_view menu_screen) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  console.restore_screen(menu_screen);
  console.set_color(colors.CMENSBOX2);
  BOXWORK(state.console, state.colors, 14, 3, 16, 78, kWindowPlain,
          "Tecle qualquer tecla p/ iniciar a transmissão"_cp, true);
  console.read_key();
  console.restore_screen(menu_screen);
  BOXWORK(state.console, state.colors, 14, 30, 16, 55, kWindowPlain, "Este é o seu texto"_cp, true);
  console.write_at(kPanelMessageRow, 2, panel_esc_hint(), colors.CMENSBOX3);
  for (const char typed : text) {
    send(state, typed);
  }
  BOXWORK(state.console, state.colors, 17, 3, 20, 78, kWindowPlain, "Compare com o que escreveu",
          true);
  console.write_at(19, 6, text, colors.CMENSBOX2);
  console.meaning().say(joined("Compare com o que escreveu", readable(text)),
                        ScreenRegion{19, 4, 19, 77});
  console.read_key();
}

void practice(ProgramState& state, int type) {
  Console& console = state.console;
  const ScreenImage menu_screen = console.save_screen();
  // A key typed within a tenth of a second of the choice is swallowed, so that it does not
  // land in the text field.
  console.read_key(0.1);
  const MenuItem& item = kItems[static_cast<std::size_t>(type - 1)];
  press_button(state.console, state.colors, item.top, kPanelItemLeft, item.top + 2, kPanelItemRight,
               menu_screen);
  const std::string text = enter_practice_text(state);
  if (type == 1) {
    send_shown(state, text);
  } else {
    send_hidden(state, text, menu_screen);
  }
  console.restore_screen(menu_screen);
}

}  // namespace

void text_practice(ProgramState& state) {
  Console& console = state.console;
  const ScreenImage screen = console.save_screen();
  int choice = 1;
  while (console.last_key() != key::kEsc) {
    choice = type_menu(state, choice);
    if (choice != 0) {
      practice(state, choice);
    }
  }
  console.restore_screen(screen);
}

}  // namespace tavorin
