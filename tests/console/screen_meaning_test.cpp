/*
 * Checks what the console tells someone who cannot see the screen: a current line, announcements,
 * the focus and the lit region. Code that draws also says a line for a region of cells; the line
 * holds while those cells show, goes when they are drawn over and travels with saved screens. What
 * was said reaches the display at the next wait, so the tests read a key before looking. Menus and
 * fields say their own lines, and the last test renders a text as cells and as readable rows.
 */
#include "console/screen_meaning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/field_entry.h"
#include "console/light_bar_menu.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using Announcements = std::vector<std::string>;

// The text rows of a grid with the reader's rendering, as UTF-8.
std::string row_of(const CellGrid& cells, int row) {
  // The bytes are gathered first and converted once. A block character becomes three bytes of
  // UTF-8, so callers must cut the result by bytes, not by columns.
  std::string bytes;
  for (int column = 0; column < kScreenColumns; ++column) {
    bytes += static_cast<char>(cells[static_cast<std::size_t>(row * kScreenColumns + column)].ch);
  }
  return cp850_to_utf8(bytes);
}

TEST(ScreenMeaning, LinesHoldWhileTheirCellsShowAndComeBackWithThem) {
  HeadlessConsole h;
  Console& console = h.console;
  console.write_at(3, 10, "Letra A");
  console.meaning().say("Letra A", ScreenRegion{3, 10, 3, 16});
  // Taken after the line was said, so the image carries the line along with the cells.
  const ScreenImage under = console.save_screen();
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "Letra A");

  // A dialog over it says its own line; closed, the covered line is back, not said again.
  console.write_at(3, 5, "Deseja sair?");
  console.meaning().say("Deseja sair?", ScreenRegion{3, 5, 3, 16});
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "Deseja sair?");
  console.restore_screen(under);
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "Letra A");

  // Drawn over for good, the line goes.
  console.clear_region(3, 0, 3, 79);
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "");
  EXPECT_EQ(h.display.announcements(), (Announcements{"Letra A", "Deseja sair?"}));
}

// A confirmation's question leads the line of the answer lit under it, while both show.
TEST(ScreenMeaning, AQuestionLeadsTheLineOfItsAnswers) {
  HeadlessConsole h;
  Console& console = h.console;
  console.write_at(2, 0, "1ª"_cp);
  console.meaning().say("1ª, 1 de 15"_cp, ScreenRegion{2, 0, 2, 1});
  const ScreenImage menu = console.save_screen();
  console.write_at(12, 10, "Deseja sair?");
  SayOptions asked;
  // A heading stays in front of the line said after it instead of being replaced by that line.
  asked.heading = true;
  console.meaning().say("Deseja sair?", ScreenRegion{12, 10, 12, 21}, asked);
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "Deseja sair?");
  console.write_at(14, 10, " Sim ");
  console.meaning().say("Sim, 1 de 2", ScreenRegion{14, 10, 14, 14});
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "Deseja sair? Sim, 1 de 2");
  console.restore_screen(menu);
  console.read_key(0.1);
  EXPECT_EQ(h.display.text().line, "1ª, 1 de 15"_cp);
}

TEST(ScreenMeaning, AnnouncementsSaidTogetherAndTitlesOnlyAlone) {
  struct Case {
    std::vector<std::pair<std::string, bool>> said;  // text, is a window's title
    std::string announcement;
  };
  // A title is dropped when another text is said with it. "Deseja sair?" already has its end mark
  // and is joined to the next text by a blank, while "Exercicio" has none and gets a full stop as
  // well.
  const Case cases[] = {
      {{{"Confirmação!", true}, {"Deseja sair?", false}, {"Sim, 1 de 2", false}},
       "Deseja sair? Sim, 1 de 2"},
      {{{"Este é o seu texto", true}}, "Este é o seu texto"},
      {{{"Exercicio", false}, {"Certo", false}}, "Exercicio. Certo"},
  };
  for (const Case& c : cases) {
    HeadlessConsole h;
    int row = 0;
    for (const auto& [text, title] : c.said) {
      SayOptions options;
      options.title = title;
      h.console.write_at(row, 0, utf8_to_cp850(text));
      h.console.meaning().say(utf8_to_cp850(text), ScreenRegion{row, 0, row, 20}, options);
      ++row;
    }
    // A single wait after all the texts, so they come out as one announcement.
    h.console.read_key(0.1);
    EXPECT_EQ(h.display.announcements(), (Announcements{utf8_to_cp850(c.announcement)}))
        << c.announcement;
  }
}

TEST(ScreenMeaning, TheSameWordSaidTwiceIsTwoAnnouncements) {
  HeadlessConsole h;
  for (int i = 0; i < 2; ++i) {
    h.console.write_at(5, 5, "CERTO");
    h.console.meaning().say("Certo", ScreenRegion{5, 5, 5, 9});
    h.console.read_key(0.1);
    // Takes the word off the screen, and the wait below lets the display see that before the word
    // is said again.
    h.console.clear_region(5, 5, 5, 9);
    h.console.read_key(0.1);
  }
  EXPECT_EQ(h.display.announcements(), (Announcements{"Certo", "Certo"}));
}

// The menu's line is the lit prompt, its message and its place; moving the bar says the new
// item, and the focus and the lit region follow it.
TEST(ScreenMeaning, LightBarMenuSaysTheLitItem) {
  HeadlessConsole h;
  Console& console = h.console;
  console.set_message_row(23, true);
  console.set_color("w+/b,r+/b");
  h.keys.press(key::kRight);
  h.keys.press(key::kEnd);
  h.keys.press(key::kEnter);
  LightBarMenu menu(console);
  menu.prompt(5, 10, "1ª "_cp, "Letras:  A E I O U T M");
  menu.prompt(5, 20, " Beta", "segunda   mensagem");
  menu.prompt(5, 30, "Tango");
  EXPECT_EQ(menu.run(), 3);
  // The first prompt is said before any key is handled. Blanks around a prompt are dropped and
  // runs of blanks in a message become one; Tango has no message and so gives only its name and
  // place.
  EXPECT_EQ(h.display.announcements(),
            (Announcements{std::string("1ª: Letras: A E I O U T M, 1 de 3"_cp),
                           "Beta: segunda mensagem, 2 de 3", "Tango, 3 de 3"}));
  EXPECT_EQ(h.display.text().line, "Tango, 3 de 3");
  EXPECT_EQ(h.display.text().focus, (ScreenPoint{5, 30}));
  EXPECT_EQ(h.display.text().lit, (ScreenRegion{5, 30, 5, 34}));
}

TEST(ScreenMeaning, FieldSaysItsQuestionAndThenWhatIsTyped) {
  struct Case {
    std::string_view label;  // the option; empty: the text left of the field
    std::vector<int> keys;
    Announcements announcements;
    std::string line;
  };
  // Without a label the question is the text ending just left of column 40, less the frame
  // character and blanks. Only the first announcement carries the question; later ones give the
  // contents alone. Typing 1 replaces 1000 and 5 makes it 15, while four Deletes shorten 1000 to
  // nothing, told as "vazio".
  const Case cases[] = {
      {{},
       {'1', '5', key::kEnter},
       {"Qual a tonalidade desejada: 1000", "1", "15"},
       "Qual a tonalidade desejada: 15"},
      {"Quantas vezes?",
       {key::kDelete, key::kDelete, key::kDelete, key::kDelete, key::kEsc},
       {"Quantas vezes? 1000", "000", "00", "0", "vazio"},
       "Quantas vezes?"},
  };
  for (const Case& c : cases) {
    HeadlessConsole h;
    h.console.write_at(12, 9, "│   Qual a tonalidade desejada:"_cp);
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    int value = 1000;
    FieldOptions options;
    options.label = c.label;
    enter_number(h.console, 12, 40, value, 4, options);
    EXPECT_EQ(h.display.announcements(), c.announcements) << c.line;
    EXPECT_EQ(h.display.text().line, c.line);
    EXPECT_EQ(h.display.text().lit, (ScreenRegion{12, 40, 12, 43})) << c.line;
  }
}

TEST(ScreenText, ReaderRenderingSpellsAreasAndWritesTheLineOnTheMessageRow) {
  CellGrid cells{};
  for (Cell& cell : cells) {
    cell = Cell{static_cast<std::uint8_t>("█"_cp[0]), 0x3B};
  }
  ScreenText text;
  text.spelled = {SpelledArea{ScreenRegion{9, 20, 16, 59}, "CERTO"}};
  text.line_row = 23;
  // These 91 characters exceed the 78 columns between the frame cells. Split at the blank, the
  // parts get (78 - 60) div 2 = 9 and (78 - 30) div 2 = 24 blanks on each side.
  text.line = std::string(60, 'a') + " " + std::string(30, 'b');
  const CellGrid shown = reader_cells(cells, text);
  // Skips 19 blocks of three bytes, then takes a block, the area's 40 columns and another block.
  // The word is on the middle row, (9 + 16) div 2 = 12, after (40 - 5) div 2 = 17 blanks.
  EXPECT_EQ(row_of(shown, 12).substr(19 * 3, 6 + 40),
            "█" + std::string(17, ' ') + "CERTO" + std::string(18, ' ') + "█");
  EXPECT_EQ(row_of(shown, 9).substr(20 * 3, 40), std::string(40, ' '));
  EXPECT_EQ(shown[12 * 80 + 37].attr, 0x3B);  // the area's own colours
  // Too long for one row: broken at the blank, each part centred between the frame cells.
  EXPECT_EQ(row_of(shown, 23),
            "█" + std::string(9, ' ') + std::string(60, 'a') + std::string(9, ' ') + "█");
  EXPECT_EQ(row_of(shown, 24),
            "█" + std::string(24, ' ') + std::string(30, 'b') + std::string(24, ' ') + "█");

  // Blanks at the end of a row are left out, so row 12 stops after the word and a row of nothing
  // but blocks is empty.
  const std::vector<std::string> rows = readable_rows(cells, text);
  EXPECT_EQ(rows[12], std::string(37, ' ') + "CERTO");  // blocks are no text to read
  EXPECT_EQ(rows[0], "");
}

}  // namespace
}  // namespace tavorin
