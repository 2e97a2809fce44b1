// What a student who cannot see the screen is told along a road through the whole program:
// every announcement in order, from the tone dialog to the exit.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "shell/tavorin.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

struct Road {
  HeadlessConsole h;
  ProgramState state{h.console};
  // Keys for the screens that wait for one; none while a training letter is up (its polls
  // time out), so the training runs through.
  std::deque<int> keys;
  bool quit = false;

  explicit Road(std::vector<int> script, bool reader = false) : keys(script.begin(), script.end()) {
    h.console.meaning().set_reader(reader);
    h.keys.set_responder([this]() -> std::optional<ScriptedKey> {
      if (h.text(9, 47, 51) == "Letra" || keys.empty()) {
        return std::nullopt;
      }
      const int key = keys.front();
      keys.pop_front();
      return ScriptedKey{key, std::nullopt};
    });
  }

  void run() {
    try {
      TAVORIN(state);
    } catch (const ScriptExhausted&) {
    } catch (const QuitProgram&) {
      quit = true;
    }
  }

  std::vector<std::string> heard() const {
    std::vector<std::string> out;
    for (const std::string& said : h.display.announcements()) {
      out.push_back(cp850_to_utf8(said));
    }
    return out;
  }
};

TEST(ScreenMeaningRoad, FromTheToneDialogThroughLessonOneTrainingToTheExit) {
  Road road({key::kEnter, '0', '8', key::kRight, key::kLeft, key::kEnter, key::kEnter, '1',
             key::kEnter, key::kEsc, key::kEsc, 'N', key::kEsc, 's'});
  road.run();
  EXPECT_TRUE(road.quit);
  EXPECT_EQ(road.heard(), (std::vector<std::string>{
                              "Qual a tonalidade desejada: 1000",
                              "Qual velocidade desejada, 08 ou 12 PPM? 08",
                              "08",  // the 0 typed over the 0
                              "1ª: Letras: A E I O U T M, 1 de 15",
                              "2ª: Letras: B D V, 2 de 15",
                              "1ª: Letras: A E I O U T M, 1 de 15",
                              "1º Aula: Treinamento com as letras A E I O U T M, 1 de 2",
                              "Quantas vezes deseja que se repita? 5",
                              "1",
                              // How to stop is told with the first letter, as it is shown.
                              "Pressione a tecla ESC para terminar o TREINAMENTO!!! Letra A",
                              "Letra E",
                              "Letra I",
                              "Letra O",
                              "Letra U",
                              "Letra T",
                              "Letra M",
                              "1º Aula: Treinamento com as letras A E I O U T M, 1 de 2",
                              "1ª: Letras: A E I O U T M, 1 de 15",
                              "Deseja realmente terminar o TAVORIN? Sim, 1 de 2",
                              // N lights Não and chooses it; the main menu is back at once.
                              "Näo, 2 de 2. 1ª: Letras: A E I O U T M, 1 de 15",
                              "Deseja realmente terminar o TAVORIN? Sim, 1 de 2",
                          }));
}

TEST(ScreenMeaningRoad, TextPracticeHiddenUntilTheEnd) {
  // The key right after the choice is swallowed (`z`); `#` has no Morse code and is refused.
  Road road({key::kEnter, '0', '8', 'T', key::kDown, key::kEnter, 'z', 'e', '#', 't', key::kEnter,
             ' ', ' '});
  road.run();
  EXPECT_EQ(road.heard(), (std::vector<std::string>{
                              "Qual a tonalidade desejada: 1000",
                              "Qual velocidade desejada, 08 ou 12 PPM? 08",
                              "08",
                              "1ª: Letras: A E I O U T M, 1 de 15",
                              "Textos: Trans/Rec. de textos, 14 de 15. "
                              "Digitação tipo 1: Para iniciantes, 1 de 2",
                              "Digitação tipo 2: Para não iniciantes, 2 de 2",
                              "Digite o texto p/ ser transmitido",
                              "e",
                              "e",  // the refused key: the field as it was
                              "et",
                              "Tecle qualquer tecla p/ iniciar a transmissão",
                              "Este é o seu texto",
                              "Compare com o que escreveu: et",
                              "Digitação tipo 2: Para não iniciantes, 2 de 2",
                          }));
}

// With the reader's rendering the letter window shows the letter as text, in the middle of
// where its blocks would be, and the message row says what the screen means.
TEST(ScreenMeaningRoad, ReaderRenderingShowsTheTrainedLetterAsText) {
  Road road({key::kEnter, '0', '8', key::kEnter, key::kEnter, '1', key::kEnter}, true);
  std::vector<std::string> letter_rows;
  std::vector<std::string> message_rows;
  road.h.keys.set_responder([&]() -> std::optional<ScriptedKey> {
    if (road.h.text(9, 47, 51) == "Letra") {
      if (letter_rows.empty()) {
        for (int row = 11; row <= 18; ++row) {
          letter_rows.push_back(road.h.text(row, 46, 53));
        }
        message_rows.push_back(road.h.text(23, 1, 78));
      }
      return std::nullopt;
    }
    if (road.keys.empty()) {
      return std::nullopt;
    }
    const int key = road.keys.front();
    road.keys.pop_front();
    return ScriptedKey{key, std::nullopt};
  });
  road.run();
  EXPECT_EQ(letter_rows,
            (std::vector<std::string>{"        ", "        ", "        ", "   A    ", "        ",
                                      "        ", "        ", "        "}));
  ASSERT_EQ(message_rows.size(), 1u);
  EXPECT_EQ(message_rows[0], std::string(35, ' ') + "Letra A" + std::string(36, ' '));
  // The program's own cells keep the blocks: only what is presented changes.
  EXPECT_EQ(road.h.console.cell(11, 46).ch, ' ');
}

}  // namespace
}  // namespace tavorin
