#include <gtest/gtest.h>

#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "platform/pointer_input.h"
#include "platform/timer_ticks.h"
#include "program/confirm.h"
#include "program/program_state.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/tavorin.h"
#include "shell/tone_dialog.h"
#include "support/headless/headless_console.h"
#include "support/screen_view.h"
#include "textpractice/text_practice.h"

namespace tavorin {
namespace {

constexpr std::uint8_t kYellowOnBlue = 0x1E;
constexpr std::uint8_t kBrightWhiteOnBlue = 0x1F;
constexpr std::uint8_t kBrightRedOnBlue = 0x1C;
constexpr std::uint8_t kBrightBlueOnBlue = 0x19;
constexpr std::uint8_t kBlackOnBlue = 0x10;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.console.set_message_row(23, true);
    h.console.set_menu_wrap(true);
  }
  // Runs the whole program until it asks for a key the script does not have, or quits.
  bool run_program() {
    try {
      TAVORIN(state);
    } catch (const ScriptExhausted&) {
      return false;
    } catch (const QuitProgram&) {
      return true;
    }
  }

  HeadlessConsole h;
  ProgramState state{h.console};
};

TEST_F(ShellTest, ToneDialogRangeRule) {
  struct Case {
    std::vector<int> keys;
    int pitch;
  };
  const Case cases[] = {
      {{key::kEnter}, 1000},
      {{key::kEsc}, 1000},
      {{'4', '9', '9', key::kEnter}, 1000},  // below the range: the default, not 500
      {{'5', '0', '0', key::kEnter}, 500},
      {{'1', '9', '0', '0'}, 1900},  // the fourth digit leaves the field
      {{'1', '9', '0', '1'}, 1900},
      {{'9', '9', '9', '9'}, 1900},
      {{'0', key::kEnter}, 1000},
      {{'7', '5', '0', key::kEnter}, 750},
  };
  for (const Case& c : cases) {
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    EXPECT_EQ(TONALIDADE(state), c.pitch) << "first key " << c.keys.front();
  }
}

TEST_F(ShellTest, ToneDialogLayoutAndWhatItGivesBack) {
  h.console.write_at(3, 10, "start line behind the dialog");
  const ScreenImage before = h.console.save_screen();
  testing::ViewAtFirstRead asked(h, key::kEnter);
  h.console.set_cursor(CursorShape::kOff);
  TONALIDADE(state);
  ASSERT_TRUE(asked.view);
  const testing::View& dialog = *asked.view;
  EXPECT_EQ(dialog.text(10, 33, 45), "Configuraçäo!");
  EXPECT_EQ(dialog.attr(10, 33), 0x3E);  // gr+/bg
  EXPECT_EQ(dialog.text(12, 22, 53), "Qual a tonalidade desejada: 1000");
  EXPECT_EQ(dialog.attr(12, 22), 0x3F);  // w+/bg
  EXPECT_EQ(dialog.attr(12, 50), 0x07);  // the field being edited, w/n
  EXPECT_EQ(dialog.cursor, (CursorState{12, 50, CursorShape::kNormal}));
  EXPECT_EQ(dialog.text(13, 22, 54), "Valores na faixa de audio audivel");
  EXPECT_EQ(dialog.text(17, 20, 58), "Näo passe para a proxima aula sem saber");
  EXPECT_EQ(dialog.text(18, 25, 53), "efetivamente a Aula anterior.");
  EXPECT_EQ(dialog.attr(20, 11), 0x08);  // shadow below
  EXPECT_EQ(dialog.attr(10, 72), 0x08);  // and to the right
  EXPECT_EQ(h.console.save_screen(), before);
  EXPECT_EQ(h.console.cursor(), CursorShape::kOff);
  EXPECT_EQ(h.console.color(), apply_color_string({}, "w+/bg,w/n"));
}

TEST_F(ShellTest, MainScreenCellsAndColours) {
  draw_main_screen(state);
  EXPECT_EQ(h.text(0, 0, 1), "┌─");
  EXPECT_EQ(h.attr(0, 0), kBrightBlueOnBlue);
  EXPECT_EQ(h.attr(0, 79), kBlackOnBlue);  // raised outer frame
  EXPECT_EQ(h.attr(24, 40), kBlackOnBlue);
  EXPECT_EQ(h.attr(6, 1), kBlackOnBlue);  // sunken menu panel
  EXPECT_EQ(h.attr(22, 20), kBrightBlueOnBlue);
  EXPECT_EQ(h.text(8, 11, 24), "TAVORIN - MENU");
  EXPECT_EQ(h.attr(8, 11), kYellowOnBlue);
  EXPECT_EQ(h.text(8, 59, 75), "Repetidora PY9RSA");
  for (int row = 2; row <= 4; ++row) {
    const std::string& line = state.texts.club[static_cast<std::size_t>(row - 2)];
    const int column = (80 - static_cast<int>(line.size())) / 2;
    EXPECT_EQ(h.byte(row, column), static_cast<std::uint8_t>(line[0])) << row;
    EXPECT_EQ(h.attr(row, column), kYellowOnBlue) << row;
  }
  // The logo: only "┐" and blanks, within its two blocks, in the background colour.
  for (int row = 7; row <= 20; ++row) {
    const int last = row <= 13 ? 55 : 76;
    for (int column = 40; column <= 77; ++column) {
      if (row == 8 || row == 10 || row == 11) {
        if (column >= 59) {
          continue;  // the repeater panel
        }
      }
      const std::uint8_t ch = h.byte(row, column);
      if (ch == 0xBF) {
        EXPECT_GE(column, 42);
        EXPECT_LE(column, last) << row;
        EXPECT_EQ(h.attr(row, column), kBrightBlueOnBlue);
      } else {
        EXPECT_EQ(ch, ' ') << row << "," << column;
      }
    }
  }
  EXPECT_EQ(h.byte(7, 42), 0xBF);
  EXPECT_EQ(h.byte(20, 75), 0xBF);
}

TEST_F(ShellTest, MainMenuButtonsPromptsAndMessages) {
  draw_main_screen(state);
  h.keys.press(key::kDown);
  h.keys.press(key::kEsc);
  EXPECT_EQ(MYMENU(state, 1), 0);
  EXPECT_EQ(h.text(10, 2, 10), "┌───────┐");
  EXPECT_EQ(h.text(11, 5, 7), "1ª ");
  EXPECT_EQ(h.attr(11, 5), kBrightWhiteOnBlue);
  EXPECT_EQ(h.attr(11, 14), kBrightRedOnBlue);  // "2ª " lit
  EXPECT_EQ(h.text(20, 15, 20), "Textos");
  EXPECT_EQ(h.text(20, 27, 34), "Terminar");
  EXPECT_EQ(h.text(23, 0, 79), "│ Letras:  B  D  V" + std::string(59, ' ') + "  │");
  EXPECT_EQ(MYMENU(state, 2), std::nullopt);
}

TEST_F(ShellTest, MainMenuFirstLetterChoices) {
  struct Case {
    int key;
    int choice;
  };
  for (const Case c : {Case{'1', 1}, Case{'9', 9}, Case{'t', 14}, Case{'T', 14}}) {
    h.keys.press(c.key);
    EXPECT_EQ(MYMENU(state, 1), c.choice) << static_cast<char>(c.key);
  }
  h.keys.press(key::kUp);
  h.keys.press(key::kEnter);
  EXPECT_EQ(MYMENU(state, 1), 15);  // Up on "1ª " wraps to "Terminar"
}

TEST_F(ShellTest, SpeedQuestion) {
  struct Case {
    std::string typed;
    std::string velo, pon, tra;
  };
  const Case cases[] = {
      {"\x1b", "08", "0.9", "7"},   {"12", "12", "0.7", "4.5"}, {"08", "08", "0.9", "7"},
      {"1312", "12", "0.7", "4.5"},  // "13" refused, the field stays open
      {"ab\x1b", "08", "0.9", "7"},
  };
  for (const Case& c : cases) {
    h.keys.type(c.typed);
    ask_speed(state);
    EXPECT_EQ(state.morse.VELO, c.velo) << c.typed;
    EXPECT_EQ(state.morse.PON, c.pon) << c.typed;
    EXPECT_EQ(state.morse.TRA, c.tra) << c.typed;
    EXPECT_TRUE(h.keys.empty()) << c.typed;
  }
}

// "08  ou  12  PPM  ?" stands at row 14 from column 8: a tap on either choice types it.
TEST_F(ShellTest, SpeedChosenByATap) {
  struct Case {
    std::vector<int> keys;
    std::string speed;
  };
  const Case cases[] = {
      {{tap_key(14, 16)}, "12"},
      {{tap_key(14, 17)}, "12"},
      {{tap_key(14, 9)}, "08"},
      {{'1', tap_key(14, 8)}, "08"},
      {{tap_key(14, 12), tap_key(14, 16)}, "12"},  // "ou" is no choice
  };
  for (const Case& c : cases) {
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    ask_speed(state);
    EXPECT_EQ(state.morse.VELO, c.speed) << "last key " << c.keys.back();
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST_F(ShellTest, SpeedBoxLayoutAndRestore) {
  draw_main_screen(state);
  const ScreenImage before = h.console.save_screen();
  testing::ViewAtFirstRead asked(h, key::kEsc);
  ask_speed(state);
  ASSERT_TRUE(asked.view);
  EXPECT_EQ(asked.view->text(13, 8, 31), "Qual velocidade desejada");
  EXPECT_EQ(asked.view->text(14, 8, 31), "08  ou  12  PPM  ?    08");
  EXPECT_EQ(asked.view->attr(14, 30), kYellowOnBlue);
  EXPECT_EQ(asked.view->text(12, 2, 3), "┌─");
  EXPECT_EQ(h.console.save_screen(), before);
}

// Text practice frames its letters panel over the logo without clearing it: the logo must
// leave the panel's inside column (41) blank, or a stroke shows beside "LETRAS VÁLIDAS".
TEST_F(ShellTest, TextPracticeLettersPanelOverTheLogoHoldsOnlyItsLetters) {
  draw_main_screen(state);
  testing::ViewAtFirstRead asked(h, key::kEsc);
  text_practice(state);
  ASSERT_TRUE(asked.view);
  EXPECT_EQ(asked.view->text(18, 41, 75), "          LETRAS VÁLIDAS           ");
  EXPECT_EQ(asked.view->text(19, 41, 75), " a b c d e f g h i j k l m n o p q ");
  EXPECT_EQ(asked.view->text(20, 41, 75), " r s t u v w x y z - / ç é à , ?   ");
}

TEST_F(ShellTest, ContinuaAnswers) {
  struct Case {
    std::vector<int> keys;
    bool stop;
  };
  const Case cases[] = {
      {{'S'}, true},
      {{'s'}, true},
      {{key::kEnter}, true},
      {{'N'}, false},
      {{'n'}, false},
      {{key::kEsc}, false},
      {{key::kRight, key::kEnter}, false},
      {{key::kLeft, key::kEnter}, false},  // wraps from " Sim " to " Näo "
      {{key::kDown, key::kDown, key::kEnter}, true},
  };
  for (const Case& c : cases) {
    h.console.write_at(12, 0, "behind");
    const ScreenImage before = h.console.save_screen();
    for (const int k : c.keys) {
      h.keys.press(k);
    }
    EXPECT_EQ(CONTINUA_(state, "TREINAMENTO"), c.stop) << "first key " << c.keys.front();
    EXPECT_EQ(h.console.save_screen(), before);
  }
}

// " Sim " stands at columns 35-39 and " Näo " at 45-49 of row 14; the question text is no
// prompt, so a tap there is no key and the next one answers.
TEST_F(ShellTest, ContinuaAnsweredByTaps) {
  struct Case {
    std::vector<int> taps;
    bool stop;
  };
  const Case cases[] = {
      {{tap_key(14, 35)}, true},
      {{tap_key(14, 39)}, true},
      {{tap_key(14, 45)}, false},
      {{tap_key(14, 49)}, false},
      {{tap_key(12, 30), tap_key(14, 40), tap_key(14, 47)}, false},
      {{tap_key(12, 30), tap_key(14, 36)}, true},
  };
  for (const Case& c : cases) {
    for (const int k : c.taps) {
      h.keys.press(k);
    }
    EXPECT_EQ(CONTINUA_(state, "TREINAMENTO"), c.stop) << "last tap " << c.taps.back();
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST_F(ShellTest, SairSimTappedEndsTheProgram) {
  h.keys.press(tap_key(14, 33));
  EXPECT_THROW(SAIR(state), QuitProgram);
}

TEST_F(ShellTest, ContinuaDialogLayout) {
  testing::ViewAtFirstRead asked(h, 'n');
  EXPECT_FALSE(CONTINUA_(state, "TREINAMENTO"));
  ASSERT_TRUE(asked.view);
  const testing::View& dialog = *asked.view;
  EXPECT_EQ(dialog.text(12, 20, 59), "Deseja realmente terminar o TREINAMENTO?");
  EXPECT_EQ(dialog.attr(12, 20), 0x4F);  // w+/r
  EXPECT_EQ(dialog.text(14, 35, 39), " Sim ");
  EXPECT_EQ(dialog.attr(14, 35), 0xBF);  // lit: w+/bg blinking
  EXPECT_EQ(dialog.text(14, 45, 49), " Näo ");
  EXPECT_EQ(dialog.attr(14, 45), 0x3F);
  EXPECT_EQ(dialog.text(10, 33, 44), "Confirmaçäo!");
  EXPECT_EQ(dialog.attr(17, 11), 0x08);
  EXPECT_EQ(h.console.color(), apply_color_string({}, "w+/bg,w+/bg*"));
}

TEST_F(ShellTest, SairNoPutsTheScreenBackAndYesWipesAndQuits) {
  draw_main_screen(state);
  const ScreenImage menu = h.console.save_screen();
  {
    testing::ViewAtFirstRead asked(h, key::kEsc);
    SAIR(state);
    ASSERT_TRUE(asked.view);
    EXPECT_EQ(asked.view->text(12, 22, 57), "Deseja realmente terminar o TAVORIN?");
    EXPECT_EQ(asked.view->text(14, 32, 36), " Sim ");
    EXPECT_EQ(asked.view->text(14, 42, 46), " Näo ");
  }
  EXPECT_EQ(h.console.save_screen(), menu);

  state.VSCREENDOS = std::string(2 * 80 * 25, '\0');
  for (std::size_t i = 0; i < state.VSCREENDOS.size(); i += 2) {
    state.VSCREENDOS[i] = '.';
    state.VSCREENDOS[i + 1] = 0x07;
  }
  state.NOLDROW = 4;
  state.NOLDCOL = 7;
  h.keys.press('S');
  const auto before = h.clock.now();
  EXPECT_THROW(SAIR(state), QuitProgram);
  EXPECT_EQ(h.console.save_screen(), state.VSCREENDOS);
  EXPECT_EQ(h.display.cursor(), (CursorState{4, 7, CursorShape::kNormal}));
  EXPECT_EQ(h.console.color().standard, 0x07);
  EXPECT_EQ(h.clock.now() - before, std::chrono::milliseconds(40 * 6));
}

// The wipe blanks the even columns from the left and the odd ones from the right, two a step.
TEST_F(ShellTest, ExitWipeSweepsFromBothSides) {
  draw_main_screen(state);
  std::vector<CellGrid> frames;
  struct FrameKeeper final : Display {
    explicit FrameKeeper(std::vector<CellGrid>& f) : frames(f) {}
    void present(const CellGrid& cells, const CursorState&) override { frames.push_back(cells); }
    void show_picture(const RgbImage&) override {}
    bool is_color() const override { return true; }
    std::vector<CellGrid>& frames;
  } keeper(frames);
  Console console(keeper, h.keys, h.clock, h.tones);
  console.restore_screen(h.console.save_screen());
  ProgramState wiping(console);
  wiping.VSCREENDOS = console.save_screen();
  h.keys.press('s');
  frames.clear();
  EXPECT_THROW(SAIR(wiping), QuitProgram);
  // Find the frame after the tenth step: columns 0-18 even and 61-79 odd are black.
  auto black = [](const CellGrid& grid, int column) {
    for (int row = 0; row < kScreenRows; ++row) {
      const Cell cell = grid[static_cast<std::size_t>(row * kScreenColumns + column)];
      if (cell.ch != ' ' || cell.attr != 0x07) {
        return false;
      }
    }
    return true;
  };
  bool seen_tenth_step = false;
  for (const CellGrid& grid : frames) {
    if (black(grid, 18) && !black(grid, 20) && black(grid, 61) && !black(grid, 59)) {
      seen_tenth_step = true;
      EXPECT_TRUE(black(grid, 0));
      EXPECT_FALSE(black(grid, 1));
      EXPECT_TRUE(black(grid, 79));
      EXPECT_FALSE(black(grid, 78));
    }
  }
  EXPECT_TRUE(seen_tenth_step);
}

// Each step of the wipe reaches the display in one present, and the steps keep their 6 ms beat
// from the start even when every present takes time (a slow terminal): the wipe still lasts
// 240 ms.
TEST_F(ShellTest, ExitWipeIsOnePresentAStepOnABeatFromItsStart) {
  struct SlowDisplay final : Display {
    explicit SlowDisplay(VirtualClock& c) : clock(c) {}
    void present(const CellGrid&, const CursorState&) override {
      times.push_back(clock.now());
      clock.sleep_until(clock.now() + std::chrono::microseconds(700));
    }
    void show_picture(const RgbImage&) override {}
    bool is_color() const override { return true; }
    VirtualClock& clock;
    std::vector<Clock::Duration> times;
  } slow(h.clock);
  Console console(slow, h.keys, h.clock, h.tones);
  ProgramState wiping(console);
  wiping.VSCREENDOS = console.save_screen();
  h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    slow.times.clear();  // the dialog is up: from here on, the wipe
    return ScriptedKey{'s', std::nullopt};
  });
  const Clock::Duration before = h.clock.now();
  EXPECT_THROW(SAIR(wiping), QuitProgram);
  // The 40 steps, then the screen given back.
  ASSERT_EQ(slow.times.size(), 41u);
  const Clock::Duration start = slow.times.front();
  for (std::size_t step = 1; step < 40; ++step) {
    EXPECT_EQ(slow.times[step] - start, std::chrono::milliseconds(6) * step) << "step " << step;
  }
  EXPECT_EQ(slow.times.back() - start, std::chrono::milliseconds(240));
  EXPECT_LT(h.clock.now() - before, std::chrono::milliseconds(242));
}

TEST_F(ShellTest, StartUpToTheMainMenuAndOut) {
  h.keys.press(key::kEnter);  // tone 1000
  h.keys.type("12");          // speed
  h.keys.press(key::kEsc);    // main menu: the exit confirmation
  h.keys.press('n');
  h.keys.press(key::kEsc);
  h.keys.press('s');
  EXPECT_TRUE(run_program());
  EXPECT_EQ(state.morse.NTONALIDAD, 1000);
  EXPECT_EQ(state.morse.VELO, "12");
  EXPECT_EQ(state.morse.TRA, "4.5");
  // Given back: the blank screen found at start, the cursor where it was.
  EXPECT_EQ(h.row_text(1), std::string(80, ' '));
  EXPECT_EQ(h.display.cursor(), (CursorState{0, 0, CursorShape::kNormal}));
}

// The road a student on a phone takes: the tone field as it is, the speed and the main menu by
// taps. "1ª " is the first prompt of the main menu at row 11; Terminar its last.
TEST_F(ShellTest, TheMainMenuIsDrivenByTaps) {
  h.keys.press(key::kEnter);
  h.keys.type("08");
  h.keys.press(tap_key(21, 36));  // the corner of the button around "Terminar"
  h.keys.press(tap_key(14, 42));  // "Não" in the exit confirmation
  h.keys.press(tap_key(16, 11));  // the corner of the button around "10ª"
  EXPECT_FALSE(run_program());
  EXPECT_NE(h.screen_text().find("10º Aula"), std::string::npos) << h.screen_text();
  EXPECT_EQ(h.display.cursor().shape, CursorShape::kOff);
}

TEST_F(ShellTest, TerminarAndSimTappedEndTheProgram) {
  h.keys.press(key::kEnter);
  h.keys.type("12");
  h.keys.press(tap_key(20, 30));  // "Terminar"
  h.keys.press(tap_key(14, 34));  // "Sim"
  EXPECT_TRUE(run_program());
}

TEST_F(ShellTest, StartLinesShowBehindTheToneDialog) {
  state.start_notices = {"Sem som", "registro"};
  testing::ViewAtFirstRead asked(h, std::nullopt);
  EXPECT_FALSE(run_program());
  ASSERT_TRUE(asked.view);
  EXPECT_EQ(asked.view->text(1, 10, 16), "Tavorin");
  EXPECT_EQ(asked.view->text(2, 10, 20), "Versäo 1.01");
  EXPECT_EQ(asked.view->text(7, 10, 16), "Sem som");
  EXPECT_EQ(asked.view->text(8, 10, 17), "registro");
  EXPECT_EQ(asked.view->attr(1, 10), 0x07);
}

TEST_F(ShellTest, AfterNoInTheExitTheMenuComesBackOnTheFirstPrompt) {
  h.keys.press(key::kEnter);
  h.keys.type("08");
  h.keys.press(key::kEnd);
  h.keys.press(key::kEnter);  // "Terminar"
  h.keys.press('n');
  EXPECT_FALSE(run_program());
  EXPECT_EQ(h.attr(11, 5), kBrightRedOnBlue);
  EXPECT_EQ(h.text(23, 2, 23), "Letras:  A E I O U T M");
  EXPECT_EQ(h.attr(20, 27), kBrightWhiteOnBlue);
}

}  // namespace
}  // namespace tavorin
