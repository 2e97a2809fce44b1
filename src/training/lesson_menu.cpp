#include "training/lesson_menu.h"

#include <array>
#include <string>

#include "console/field_entry.h"
#include "console/light_bar_menu.h"
#include "exercises/exercise.h"
#include "morse/alphabets.h"
#include "morse/sender.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "program/confirm.h"
#include "program/program_state.h"
#include "screenkit/big_letters.h"
#include "screenkit/box3d.h"
#include "screenkit/boxwork.h"
#include "screenkit/menu_panel.h"
#include "screenkit/press_button.h"
#include "textpractice/text_practice.h"
#include "training/lesson_table.h"

namespace tavorin {
namespace {

constexpr std::array<Lesson, kLessons> kLessonTable = {{
    {1, "1º Aula       "_cp, "Treinamento com as letras A E I O U T M", CW_EXERCIS, 0, false,
     false},
    {2, "2º Aula       "_cp, "Treinamento com as letras B D V", CW_EXERCIS, 22, false, false},
    {3, "3º Aula       "_cp, "Treinamento com as letras R G N", CW_EXERCIS, 33, false, false},
    {4, "4º Aula       "_cp, "Treinamento com as letras S C P", CW_EXERCIS, 44, false, false},
    {5, "5º Aula       "_cp, "Treinamento com as letras J F L", CW_EXERCIS, 55, false, false},
    {6, "6º Aula       "_cp, "Treinamento com as letras K Q X", CW_EXERCIS, 66, false, false},
    {7, "7º Aula       "_cp, "Treinamento com as letras H Z", CW_EXERCI_, 77, false, false},
    {8, "8º Aula       "_cp, "Treinamento com as letras Y W .", CW_EXERCI_, 88, false, false},
    {9, "9º Aula       "_cp, "Treinamento com as letras Ç É à"_cp, CW_EXERCI_, 99, false, false},
    {10, "10º Aula      "_cp, "Treinamento com as letras - /", CW_EXERCI_, 1010, true, false},
    {11, "11º Aula      "_cp, "Treinamento com as letras , ?", CW_EXERCI_, 1111, true, false},
    {12, "12º Aula      "_cp, "Treinamento com os numeros 1 2 3 4 5", CW_EXERCI_, 1212, true, true},
    {13, "13º Aula      "_cp, "Treinamento com os numeros 6 7 8 9 0", CW_EXERCI_, 1313, true, true},
}};

// The menu items' button boxes, all over columns 2-37, each prompt on its box's middle row.
struct Item {
  int top;
  int bottom;
  std::string_view message;  // for item 1 the lesson's own message
};
constexpr std::array<Item, 3> kItems = {{
    {10, 12, {}},
    {13, 15, "Exercicios com as letras desta aula"},
    {16, 18, "Exercicios com as letras desta e das aulas anteriores"},
}};
constexpr std::string_view kExercisePrompt = "Exercicios    ";
constexpr std::string_view kCompositePrompt = "Exercicios Composto";

constexpr int kDefaultCount = 5;

void write_hint(ProgramState& state) {
  state.console.set_color(state.colors.CMENSBOX3);
  const std::string hint = panel_esc_hint();
  state.console.write_at(kPanelMessageRow, 2, hint);
  state.console.meaning().say(readable(hint), ScreenRegion{kPanelMessageRow, 2, kPanelMessageRow,
                                                           1 + static_cast<int>(hint.size())});
}

void press_item(ProgramState& state, int item, std::string_view lesson_image) {
  const Item& box = kItems[static_cast<std::size_t>(item - 1)];
  press_button(state.console, state.colors, box.top, kPanelItemLeft, box.bottom, kPanelItemRight,
               lesson_image);
}

// Runs the lesson menu from `initial` and returns the choice, 0 for Esc.
int lesson_menu(ProgramState& state, const Lesson& lesson, int initial) {
  Console& console = state.console;
  const ColorScheme& colors = state.colors;
  const std::size_t items = lesson.composite != 0 ? 3 : 2;

  console.set_color(colors.CWORK_BACK + "," + colors.CMENSBOX3);
  console.clear_region(10, 2, 21, 37);
  console.set_position(10, 2);
  for (std::size_t i = 0; i < items; ++i) {
    BOX3D(console, kItems[i].top, kPanelItemLeft, kItems[i].bottom, kPanelItemRight,
          colors.CWORK_BACK, colors.CWORK_FORE);
  }

  console.set_color(colors.CMENSBOX3 + "," + colors.CMENSBOX31);
  LightBarMenu menu(console);
  const std::array<std::string_view, 3> prompts = {lesson.prompt, kExercisePrompt,
                                                   kCompositePrompt};
  for (std::size_t i = 0; i < items; ++i) {
    const std::string_view message = i == 0 ? lesson.message : kItems[i].message;
    menu.prompt(kItems[i].top + 1, kPanelPromptColumn, prompts[i], panel_message(message));
    menu.tap_area(kItems[i].top, kPanelItemLeft, kItems[i].bottom, kPanelItemRight);
  }
  return menu.run(initial);
}

// The repetition count, asked in a warning window over the lesson image. Esc keeps the
// default; zero or less also gives it.
int ask_count(ProgramState& state) {
  Console& console = state.console;
  console.set_cursor(CursorShape::kNormal);
  BOXWORK(state.console, state.colors, 9, 9, 14, 70, kWindowWarning, "Atençäo!"_cp, true);
  // Only the standard slot changes: the field keeps the enhanced colour the menu left.
  console.set_color(state.colors.CMENSBOX2);
  int count = kDefaultCount;
  console.write_at(12, 16, "Quantas vezes deseja que se repita?");
  show_number_field(console, 12, 52, count, 3);
  enter_number(console, 12, 52, count, 3);
  console.set_cursor(CursorShape::kOff);
  return count > 0 ? count : kDefaultCount;
}

// Trains every character of the lesson in turn. Returns true when the student confirmed a
// stop that leaves the lesson altogether.
bool train(ProgramState& state, const Lesson& lesson, std::string_view lesson_image) {
  Console& console = state.console;
  press_item(state, 1, lesson_image);
  const int count = ask_count(state);
  console.restore_screen(lesson_image);
  write_hint(state);

  const std::vector<int>& codes = state.alphabets.codes(lesson.number);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int character = codes[i];
    if (i > 0) {
      // Takes away the previous big letter and puts the menu's message back on row 23.
      console.restore_screen(lesson_image);
      if (lesson.hint_every_character) {
        write_hint(state);
      }
    }
    DISPLAY_(state.console, state.colors, find_morse(character)->shown);

    int training_key = 0;
    for (int repetition = 0; repetition < count; ++repetition) {
      // Keys typed while a character sounds wait in the buffer: Esc acts between repetitions.
      training_key = console.read_key(0.1);
      if (training_key == key::kEsc) {
        if (CONTINUA_(state, "TREINAMENTO")) {
          break;
        }
        training_key = 0;
      }
      BEEP(state.console, state.morse, character);
      BEEP(state.console, state.morse, code::kCharacterGap);
    }

    const bool last = i + 1 == codes.size();
    if (training_key == key::kEsc && (!last || lesson.stop_on_last_ends_lesson)) {
      return true;
    }
  }
  console.restore_screen(lesson_image);
  return false;
}

void run_lesson(ProgramState& state, const Lesson& lesson) {
  Console& console = state.console;
  const ScreenImage entry_image = console.save_screen();
  // Also the item the menu comes back on.
  int choice = 1;
  // An exercise or a training that ends with Esc as the last key read leaves the lesson.
  while (console.last_key() != key::kEsc) {
    choice = lesson_menu(state, lesson, choice);
    const ScreenImage lesson_image = console.save_screen();
    if (choice == 1) {
      if (train(state, lesson, lesson_image)) {
        break;
      }
    } else if (choice == 2) {
      press_item(state, 2, lesson_image);
      lesson.exercise(state, lesson.number);
    } else if (choice == 3) {
      press_item(state, 3, lesson_image);
      lesson.exercise(state, lesson.composite);
    }
  }
  console.restore_screen(entry_image);
}

}  // namespace

const Lesson* find_lesson(int number) {
  if (number < 1 || number > kLessons) {
    return nullptr;
  }
  return &kLessonTable[static_cast<std::size_t>(number - 1)];
}

void CW_STUDY(ProgramState& state, int lesson) {
  if (const Lesson* entry = find_lesson(lesson)) {
    run_lesson(state, *entry);
  }
}

void CW_STUDY_(ProgramState& state, int lesson) {
  if (lesson == 14) {
    text_practice(state);
  } else if (const Lesson* entry = find_lesson(lesson)) {
    run_lesson(state, *entry);
  }
}

}  // namespace tavorin
