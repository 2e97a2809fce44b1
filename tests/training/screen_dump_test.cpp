// Not run by ctest: prints the lesson screens in their colours, for a look by eye in a
// terminal, with
//   build/dev/tests/test_training --gtest_also_run_disabled_tests --gtest_filter='*Dump*'
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "platform/cp850.h"
#include "platform/key_codes.h"
#include "screenkit/big_letters.h"
#include "training/lesson_menu.h"
#include "training/student.h"

namespace tavorin {
namespace {

using testing::MainScreen;
using testing::Student;
using testing::View;

// The screen with the PC's colours as ANSI escapes, one terminal line per row.
void print(const View& view, const char* caption) {
  // PC colour numbers hold blue, green and red from the lowest bit up and ANSI ones hold red,
  // green and blue, so the table swaps bits 0 and 2: PC 1 (blue) becomes 4.
  constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  std::printf("\n%s\n", caption);
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // For 0x1E the foreground is 3 + 90 = 93, bright yellow, and the background 4 + 40 = 44,
      // blue. Bit 7 is blink, so the background has only three bits.
      const std::uint8_t attr = view.attr(row, column);
      const int fg = kPcToAnsi[attr & 7] + ((attr & 8) != 0 ? 90 : 30);
      const int bg = kPcToAnsi[(attr >> 4) & 7] + 40;
      std::printf("\x1b[%d;%d%sm%s", fg, bg, (attr & 0x80) != 0 ? ";5" : "",
                  view.text(row, column, column).c_str());
    }
    // Without the reset the last cell's background and blink would carry on into the next line.
    std::printf("\x1b[0m\n");
  }
}

TEST(DISABLED_Dump, LessonScreens) {
  {
    MainScreen m;
    Student student(m.h);
    // The indexes into key_views below go with this script, so a change to the keys means choosing
    // them again.
    student.keys = {key::kEnter, '2', key::kEnter, key::kDown, key::kEnter, key::kEsc};
    CW_STUDY(m.state, 2);
    print(student.key_views[0], "Lesson 2: the menu");
    print(student.key_views[1], "Lesson 2: the count field");
    print(*student.first_poll_view, "Lesson 2: training B");
    print(student.key_views[4], "Lesson 2: back from the exercise");
  }
  {
    MainScreen m;
    Student student(m.h);
    student.keys = {key::kEsc};
    CW_STUDY(m.state, 1);
    print(student.key_views[0], "Lesson 1: the menu");
  }
  // The plain "A" is wrapped because a braced list needs one element type throughout.
  for (const std::string_view shown : {"Ç"_cp, "É"_cp, "à"_cp, std::string_view("A")}) {
    MainScreen m;
    DISPLAY_(m.state.console, m.state.colors, shown);
    m.h.console.flush();
    print(View(m.h), "DISPLAY_");
  }
  for (const auto& [word, column] : {std::pair{"PROXIMA", 11}, {"ERRADO", 15}, {"CERTO", 20}}) {
    MainScreen m;
    BANNER_(m.state.console, 8, column, word, m.state.colors.CMENSBOX1, "█"_cp);
    m.h.console.flush();
    print(View(m.h), word);
  }
}

}  // namespace
}  // namespace tavorin
