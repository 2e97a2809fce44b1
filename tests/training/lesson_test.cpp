/*
 * Drives the lesson menu and the character training from scripted keys to recorded tones, and
 * checks what was shown and what was sent. Each screen test builds a MainScreen, attaches a
 * LessonStudent to its console, queues the keys and then runs a lesson, whose call returns once
 * the student has left it. The student has to be attached before the lesson starts, because it
 * installs the responder that answers the key reads. Afterwards the test compares the screens kept
 * at each key or training poll, and turns the tones back into text. The last test needs no screen
 * and checks the lesson table against the alphabets.
 */
#include "training/lesson_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "shell/main_menu.h"
#include "support/morse_listener.h"
#include "training/lesson_student.h"
#include "training/lesson_table.h"

namespace tavorin {
namespace {

using testing::LessonStudent;
using testing::MainScreen;
using testing::View;

// In these attribute bytes the high digit is the background (1, blue) and the low digit the bright
// foreground: F is white, C is red.
constexpr std::uint8_t kPrompt = 0x1F;     // w+/b
constexpr std::uint8_t kLitPrompt = 0x1C;  // r+/b

// Fills a message out to the 75 columns, 2 to 76, of the message row. It counts bytes, so it gives
// the right width only for text with one byte per character; longer text would be cut.
std::string pad75(std::string_view text) {
  std::string padded(text);
  padded.resize(75, ' ');
  return padded;
}

// Row 23 of the main screen with `message` (plain ASCII) where the menus show theirs.
std::string message_row(std::string_view message) {
  // The parts add up to a full row of 80 columns: 2 on the left, 75 of message and 3 on the right.
  return "│ " + pad75(message) + "  │";
}

// Columns 2-37 of rows 10-18: the menu's buttons.
std::vector<std::string> menu_area(const View& view) {
  std::vector<std::string> rows;
  // Nine rows are three buttons of three rows each, so a menu with two items leaves the last three
  // rows blank.
  for (int row = 10; row <= 18; ++row) {
    rows.push_back(view.text(row, 2, 37));
  }
  return rows;
}

// The 13 matches the character gap in ticks that the tone records of lesson 1 show further down.
std::string heard(const HeadlessConsole& h) {
  return testing::heard_text(testing::listen(h.tones.tones(), 13));
}

TEST(LessonMenu, LessonOneHasTwoItemsAndTheOthersThree) {
  // A single Esc leaves the menu at once, so the only view kept is the menu as it first appears.
  MainScreen lesson1;
  LessonStudent student1(lesson1.h);
  student1.keys = {key::kEsc};
  CW_STUDY(lesson1.state, 1);
  ASSERT_EQ(student1.key_views.size(), 1u);
  EXPECT_EQ(menu_area(student1.key_views[0]), (std::vector<std::string>{
                                                  "┌──────────────────────────────────┐",
                                                  "│  1º Aula                         │",
                                                  "└──────────────────────────────────┘",
                                                  "┌──────────────────────────────────┐",
                                                  "│  Exercicios                      │",
                                                  "└──────────────────────────────────┘",
                                                  "                                    ",
                                                  "                                    ",
                                                  "                                    ",
                                              }));

  MainScreen lesson13;
  LessonStudent student13(lesson13.h);
  student13.keys = {key::kEsc};
  CW_STUDY_(lesson13.state, 13);
  ASSERT_EQ(student13.key_views.size(), 1u);
  const View& menu = student13.key_views[0];
  EXPECT_EQ(menu_area(menu), (std::vector<std::string>{
                                 "┌──────────────────────────────────┐",
                                 "│  13º Aula                        │",
                                 "└──────────────────────────────────┘",
                                 "┌──────────────────────────────────┐",
                                 "│  Exercicios                      │",
                                 "└──────────────────────────────────┘",
                                 "┌──────────────────────────────────┐",
                                 "│  Exercicios Composto             │",
                                 "└──────────────────────────────────┘",
                             }));
  // Rows 11, 14 and 17 hold the text of the three buttons and column 5 is where their prompts
  // begin, so these three cells tell which item the bar is on. It starts on the first.
  EXPECT_EQ(menu.attr(11, 5), kLitPrompt);
  EXPECT_EQ(menu.attr(14, 5), kPrompt);
  EXPECT_EQ(menu.attr(17, 5), kPrompt);
  EXPECT_EQ(menu.rows[23], message_row("Treinamento com os numeros 6 7 8 9 0"));
}

TEST(LessonMenu, EscPutsBackTheScreenItFound) {
  for (int lesson = 1; lesson <= 13; ++lesson) {
    // A fresh console for each lesson, so nothing left on screen by one lesson can hide a fault in
    // the next.
    MainScreen m;
    // Flushed first so that the snapshot holds everything the main screen has drawn.
    m.h.console.flush();
    const View before(m.h);
    LessonStudent student(m.h);
    student.keys = {key::kEsc};
    dispatch_main_choice(m.state, lesson);  // as the main menu runs it
    const View after(m.h);
    EXPECT_EQ(after.rows, before.rows) << "lesson " << lesson;
    EXPECT_EQ(after.attrs, before.attrs) << "lesson " << lesson;
    EXPECT_EQ(m.h.console.last_key(), key::kEsc);
  }
}

TEST(LessonMenu, ComesBackOnTheItemLastChosen) {
  MainScreen m;
  LessonStudent student(m.h);
  // Item 2 (the exercise), then item 3 (the composite exercise), then Esc.
  student.keys = {key::kDown, key::kEnter, key::kDown, key::kEnter, key::kEsc};
  // The views line up with the queued keys: 0 and 1 are the Down and Enter that choose item 2, 2
  // is the menu after the exercise, 3 is the Enter on item 3, and 4 is the menu after the
  // composite exercise. The Enters that carry the student through the exercise windows don't come
  // from the queue and leave no view.
  CW_STUDY(m.state, 2);
  ASSERT_TRUE(student.keys.empty());
  ASSERT_EQ(student.key_views.size(), 5u);
  const View& after_exercise = student.key_views[2];
  EXPECT_EQ(after_exercise.attr(11, 5), kPrompt);
  EXPECT_EQ(after_exercise.attr(14, 5), kLitPrompt);
  EXPECT_EQ(after_exercise.attr(17, 5), kPrompt);
  EXPECT_EQ(after_exercise.rows[23], message_row("Exercicios com as letras desta aula"));
  // The buttons are raised again, not left pressed.
  EXPECT_EQ(after_exercise.attr(13, 2), 0x19);  // b+/b: the lit top-left corner
  const View& after_composite = student.key_views[4];
  EXPECT_EQ(after_composite.attr(14, 5), kPrompt);
  EXPECT_EQ(after_composite.attr(17, 5), kLitPrompt);
  EXPECT_EQ(after_composite.rows[23],
            message_row("Exercicios com as letras desta e das aulas anteriores"));
}

TEST(LessonMenu, LessonOneWrapsBetweenItsTwoItems) {
  MainScreen m;
  LessonStudent student(m.h);
  // The first Down moves the bar to item 2 and the second wraps it to item 1; view 2, taken at the
  // Esc, shows the result.
  student.keys = {key::kDown, key::kDown, key::kEsc};
  CW_STUDY(m.state, 1);
  ASSERT_EQ(student.key_views.size(), 3u);
  EXPECT_EQ(student.key_views[2].attr(11, 5), kLitPrompt);
  EXPECT_EQ(student.key_views[2].attr(14, 5), kPrompt);
}

TEST(Training, AsksForTheCountInAWarningWindow) {
  MainScreen m;
  LessonStudent student(m.h);
  // Enter chooses item 1, '1' and Enter fill in the count, and Esc leaves the menu once the
  // training is over. View 1 is taken before the '1' arrives, so the field still shows its preset
  // 5.
  student.keys = {key::kEnter, '1', key::kEnter, key::kEsc};
  CW_STUDY(m.state, 2);
  ASSERT_GE(student.key_views.size(), 2u);
  const View& dialog = student.key_views[1];
  const std::vector<std::string> expected = {
      " ┌──────────────────────────────────────────────────────────┐ ",
      " │                        Atençäo!                          │ ",
      " │                                                          │ ",
      " │     Quantas vezes deseja que se repita?   5              │ ",
      " │                                                          │ ",
      " └──────────────────────────────────────────────────────────┘ ",
  };
  for (int row = 9; row <= 14; ++row) {
    EXPECT_EQ(dialog.text(row, 9, 70), expected[static_cast<std::size_t>(row - 9)]) << row;
  }
  EXPECT_EQ(dialog.attr(12, 16), 0x4F);  // w+/r
  // The field is three columns wide and the preset stands right-aligned in it, with the 5 in
  // column 54.
  for (int column = 52; column <= 54; ++column) {
    EXPECT_EQ(dialog.attr(12, column), kLitPrompt);  // the enhanced colour the menu left
  }
  EXPECT_EQ(dialog.attr(10, 35), 0x4E);  // the title in gr+/r
}

TEST(Training, SendsEachCharacterTheCountTimesInLessonOrder) {
  MainScreen m;
  LessonStudent student(m.h);
  student.keys = {key::kEnter, '2', key::kEnter, key::kEsc};
  CW_STUDY(m.state, 2);
  EXPECT_EQ(heard(m.h), "BBDDVV");
  EXPECT_TRUE(student.keys.empty());
  // One poll for each sending: three characters, two times each.
  EXPECT_EQ(student.poll_messages.size(), 6u);
  EXPECT_EQ(student.stop_questions, 0);
  // Back on the menu with item 1 lit.
  ASSERT_EQ(student.key_views.size(), 4u);
  EXPECT_EQ(student.key_views[3].attr(11, 5), kLitPrompt);
  // Columns 40 to 59 are where the Letra window stood; they must look as they did before the
  // training.
  EXPECT_EQ(student.key_views[3].text(11, 40, 59), student.key_views[0].text(11, 40, 59));
}

TEST(Training, ShowsTheCharacterBeingSentInTheLetraWindow) {
  MainScreen m;
  LessonStudent student(m.h);
  student.keys = {key::kEnter, '1', key::kEnter, key::kEsc};
  CW_STUDY(m.state, 2);
  // The first poll comes before anything is sent, with the window already showing the B that is
  // about to sound.
  ASSERT_TRUE(student.first_poll_view);
  const View& view = *student.first_poll_view;
  const std::vector<std::string> window = {
      " ┌────────────────┐ ",  //
      " │     Letra      │ ",  //
      " │                │ ",  //
      " │    ■■■■■■      │ ",  //
      " │     ■■  ■■     │ ",  //
      " │     ■■  ■■     │ ",  //
      " │     ■■■■■      │ ",  //
      " │     ■■  ■■     │ ",  //
      " │     ■■  ■■     │ ",  //
      " │    ■■■■■■      │ ",  //
      " │                │ ",  //
      " └────────────────┘ ",
  };
  for (int row = 8; row <= 19; ++row) {
    EXPECT_EQ(view.text(row, 40, 59), window[static_cast<std::size_t>(row - 8)]) << row;
  }
  // The menu stays as it was when item 1 was chosen.
  EXPECT_EQ(menu_area(view), menu_area(student.key_views[0]));
  EXPECT_EQ(view.attr(11, 5), kLitPrompt);
}

// Zero falls back to 5, and a digit typed first replaces the preset: '1' gives 1, not 15 or 51.
TEST(Training, CountZeroOrLessGivesFiveAndEscKeepsFive) {
  struct Case {
    std::vector<int> count_keys;
    int repetitions;
  };
  const Case cases[] = {
      {{'0', key::kEnter}, 5}, {{'0', '0', '0'}, 5},          {{key::kEnter}, 5},
      {{'1', key::kEnter}, 1}, {{'1', '2', key::kEnter}, 12}, {{key::kBackspace, key::kEnter}, 5},
  };
  for (const Case& c : cases) {
    MainScreen m;
    LessonStudent student(m.h);
    student.keys = {key::kEnter};
    student.keys.insert(student.keys.end(), c.count_keys.begin(), c.count_keys.end());
    student.keys.push_back(key::kEsc);
    CW_STUDY_(m.state, 7);
    // Lesson 7 has just H and Z, so a count of 12 must give twelve H followed by twelve Z.
    EXPECT_EQ(heard(m.h), std::string(static_cast<std::size_t>(c.repetitions), 'H') +
                              std::string(static_cast<std::size_t>(c.repetitions), 'Z'))
        << "count keys " << ::testing::PrintToString(c.count_keys);
    EXPECT_TRUE(student.keys.empty());
  }
}

// The Esc given to the count field keeps the preset 5. Training polls that find no key leave it as
// the last key read, so the lesson loop sees Esc afterwards and ends without showing the menu
// again.
TEST(Training, EscInTheCountFieldTrainsFiveTimesThenLeavesTheLesson) {
  MainScreen m;
  m.h.console.flush();
  const View before(m.h);
  LessonStudent student(m.h);
  // No key reaches the menu after the training: the lesson has ended.
  student.keys = {key::kEnter, key::kEsc};
  CW_STUDY_(m.state, 7);
  EXPECT_EQ(heard(m.h), "HHHHHZZZZZ");
  EXPECT_EQ(student.key_views.size(), 2u);
  EXPECT_EQ(m.h.console.last_key(), key::kEsc);
  EXPECT_EQ(View(m.h).rows, before.rows);
}

TEST(Training, CountOneSendsEachCharacterOnceFollowedByTwoCharacterGaps) {
  MainScreen m;
  LessonStudent student(m.h);
  student.keys = {key::kEnter, '1', key::kEnter, key::kEsc};
  CW_STUDY(m.state, 1);
  const auto characters = testing::listen(m.h.tones.tones(), 13);
  EXPECT_EQ(testing::heard_text(characters), "AEIOUTM");
  for (const testing::HeardCharacter& c : characters) {
    EXPECT_EQ(c.character_gaps, 2) << c.pattern;
  }
  // A: dot, element gap, dash, the character's own gap and the extra one.
  const std::vector<ToneRecord>& tones = m.h.tones.tones();
  ASSERT_GE(tones.size(), 5u);
  // Times are taken relative to the first tone, so the check doesn't depend on when the training
  // began.
  const std::int64_t t = tones[0].start_tick;
  // Each record is start tick, length and pitch, and each starts one tick after the one before has
  // ended: the dash at t + 4 lasts 7, so the gap starts at t + 12; that lasts 13, so the extra gap
  // starts at t + 26. Pitch 10 marks silence.
  EXPECT_EQ(
      std::vector<ToneRecord>(tones.begin(), tones.begin() + 5),
      (std::vector<ToneRecord>{
          {t, 1, 1000}, {t + 2, 1, 10}, {t + 4, 7, 1000}, {t + 12, 13, 10}, {t + 26, 13, 10}}));
}

// Esc is pressed at one training poll (counted from 0 over the whole run) and the stop
// question answered; what was sent, and whether the lesson menu came back.
struct StopCase {
  int lesson;
  // The digit as typed into the count field, not a number.
  char count;
  int esc_at_poll;
  // An int because it holds key codes such as Esc as well as letters.
  int answer;
  std::string heard;
  bool menu_comes_back;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// StopCase.
void PrintTo(const StopCase& c, std::ostream* out) {
  *out << "lesson " << c.lesson << ", count " << c.count << ", Esc at poll " << c.esc_at_poll
       << ", answer " << static_cast<char>(c.answer);
}

// A poll comes before the sending it belongs to, so a confirmed stop drops that sending. With
// lesson 2 and count 2, polls 0 and 1 belong to B, 2 and 3 to D, 4 and 5 to V: stopping at poll 2
// leaves BB, at poll 5 BBDDV.
TEST(Training, StopConfirmedEndsTheLessonExceptAtTheLastCharacterOfTheFirstNine) {
  const StopCase cases[] = {
      // Confirmed during a character that is not the last: back to the main menu.
      {1, '1', 0, 'S', "", false},
      {1, '1', 5, 'S', "AEIOU", false},
      {2, '2', 2, 'S', "BB", false},
      {10, '1', 0, 'S', "", false},
      {12, '1', 3, 'S', "123", false},
      // Confirmed during the last character: lessons 1-9 back to the lesson menu, 10-13 out.
      {1, '1', 6, 'S', "AEIOUT", true},
      {2, '2', 5, 'S', "BBDDV", true},
      {9, '1', 2, 'S', std::string("Ç"_cp) + std::string("É"_cp), true},
      {10, '1', 1, 'S', "-", false},
      {11, '2', 3, 'S', ",,?", false},
      {13, '1', 4, 'S', "6789", false},
      // Refused: the same repetition goes on, also at the very last one.
      {2, '2', 2, 'N', "BBDDVV", true},
      {2, '2', 5, 'N', "BBDDVV", true},
      {13, '1', 4, 'N', "67890", true},
      // Esc in the stop question refuses too, but stays the last key read: once the training
      // has run to its end, the lesson loop sees Esc and leaves.
      {1, '1', 3, key::kEsc, "AEIOUTM", false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    MainScreen m;
    m.h.console.flush();
    const View before(m.h);
    LessonStudent student(m.h);
    student.keys = {key::kEnter, c.count, key::kEnter, key::kEsc};
    student.esc_at_poll = c.esc_at_poll;
    student.stop_answer = c.answer;
    dispatch_main_choice(m.state, c.lesson);
    EXPECT_EQ(heard(m.h), c.heard);
    EXPECT_EQ(student.stop_questions, 1);
    // The final Esc in the queue is taken only if the menu asks for a key again, so an empty queue
    // means the menu came back.
    EXPECT_EQ(student.keys.empty(), c.menu_comes_back);
    const View after(m.h);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.attrs, before.attrs);
  }
}

TEST(Training, TheHintStaysForEveryCharacterOnlyInLessonsTwelveAndThirteen) {
  const std::string hint = pad75("Pressione a tecla ESC para terminar o TREINAMENTO!!!");
  struct Case {
    int lesson;
    std::string message;  // what row 23 shows from the second character on, unless the hint
  };
  // Lesson 9 is padded by hand because its accented letters take more than one byte each in this
  // source: 31 columns of text and 44 blanks make 75.
  const Case cases[] = {
      {1, pad75("Treinamento com as letras A E I O U T M")},
      {2, pad75("Treinamento com as letras B D V")},
      {9, "Treinamento com as letras Ç É à" + std::string(44, ' ')},
      {11, pad75("Treinamento com as letras , ?")},
      {12, hint},
      {13, hint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("lesson " + std::to_string(c.lesson));
    MainScreen m;
    LessonStudent student(m.h);
    student.keys = {key::kEnter, '1', key::kEnter, key::kEsc};
    dispatch_main_choice(m.state, c.lesson);
    // With a count of 1 there is one poll per character, so poll i belongs to character i.
    const std::size_t characters = m.state.alphabets.codes(c.lesson).size();
    ASSERT_EQ(student.poll_messages.size(), characters);
    EXPECT_EQ(student.poll_messages[0], hint);
    for (std::size_t i = 1; i < characters; ++i) {
      EXPECT_EQ(student.poll_messages[i], c.message) << "character " << i + 1;
    }
  }
  // The hint in w+/b.
  MainScreen m;
  LessonStudent student(m.h);
  student.keys = {key::kEnter, '1', key::kEnter, key::kEsc};
  CW_STUDY(m.state, 2);
  ASSERT_TRUE(student.first_poll_view);
  EXPECT_EQ(student.first_poll_view->attr(23, 2), kPrompt);
}

TEST(LessonTable, EachLessonNamesItsOwnCharactersAndExercises) {
  const Alphabets alphabets = build_alphabets();
  EXPECT_EQ(find_lesson(0), nullptr);
  EXPECT_EQ(find_lesson(14), nullptr);
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE("lesson " + std::to_string(n));
    const Lesson* lesson = find_lesson(n);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->number, n);
    std::string prompt = std::to_string(n) + "\xA7 Aula";  // º
    // Prompts share a width of 14: "1º Aula" gets seven blanks, "13º Aula" six, with º as a single
    // CP850 byte.
    prompt.resize(14, ' ');
    EXPECT_EQ(lesson->prompt, prompt);
    std::string characters;
    for (const int code : alphabets.codes(n)) {
      // Each character brings its own leading blank, so the list joins straight on to the heading.
      characters += " " + std::string(find_morse(code)->shown);
    }
    EXPECT_EQ(lesson->message,
              std::string(n >= 12 ? "Treinamento com os numeros" : "Treinamento com as letras") +
                  characters);
    // The composite number is the lesson number written twice, 2 giving 22 and 13 giving 1313.
    // Lesson 1 has 0, in step with its menu having no composite item.
    EXPECT_EQ(lesson->composite, n == 1 ? 0 : std::stoi(std::to_string(n) + std::to_string(n)));
    EXPECT_EQ(lesson->exercise, n <= 6 ? &CW_EXERCIS : &CW_EXERCI_);
    // These two flags match the behaviour tested above: a stop at the last character leaves the
    // lesson from 10 on, and the hint stays up from 12 on.
    EXPECT_EQ(lesson->stop_on_last_ends_lesson, n >= 10);
    EXPECT_EQ(lesson->hint_every_character, n >= 12);
  }
}

}  // namespace
}  // namespace tavorin
