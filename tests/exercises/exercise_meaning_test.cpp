// What an exercise tells a student who cannot see it: its title and question, the feedback
// word of every answer and the results, and never the character it sent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercises/exercise.h"
#include "exercises/exercise_student.h"
#include "platform/cp850.h"
#include "program/program_state.h"

namespace tavorin {
namespace {

using namespace tavorin::testing;

TEST(ExerciseMeaning, SaysTheFeedbackAndResultsButNeverTheCharacterSent) {
  HeadlessConsole h;
  ProgramState state{h.console};
  ExerciseStudent student(h, scored(1, 1, 1));
  CW_EXERCIS(state, 1);
  std::vector<std::string> heard;
  for (const std::string& said : h.display.announcements()) {
    heard.push_back(cp850_to_utf8(said));
  }
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "Exercicio Aula Nº 01: Que letra é esta ?",
                       "Certo",
                       "Errado",
                       "Proxima",
                       "Deseja realmente terminar o Exercicio Nº 01? Sim, 1 de 2",
                       "Letras certas 33 %, erradas 33 %, ignoradas 33 %: Precisa estudar mais",
                   }));
  // Nor is it anywhere on the screen's text while the answer is awaited.
  ASSERT_EQ(student.heard.size(), 4u);
  EXPECT_EQ(h.display.text().spelled.size(), 0u);
}

}  // namespace
}  // namespace tavorin
