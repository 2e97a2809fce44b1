/*
 * Checks how PC text colours are carried over to curses: colour numbers, pair numbers, the layout
 * chosen for a terminal and the style of a cell. The layout settles the colour depth and whether
 * pair 0 is used, and the pair numbers and cell styles have to follow that choice.
 */
#include "backends/terminal/pc_colors.h"

#include <gtest/gtest.h>

#include <set>

namespace tavorin::terminal {
namespace {

TEST(PcColors, CursesColourOrderSwapsRedAndBlue) {
  // PC: black blue green cyan red magenta brown grey; curses: black red green yellow blue ...
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(curses_color(pc), expected[pc]) << pc;
  }
}

TEST(PcColors, EveryCombinationHasItsOwnPairWithinTheLayout) {
  for (const bool pair_zero : {false, true}) {
    for (const ColorDepth depth : {ColorDepth::kEight, ColorDepth::kSixteen}) {
      const int foregrounds = depth == ColorDepth::kSixteen ? 16 : 8;
      std::set<short> pairs;
      for (int foreground = 0; foreground < foregrounds; ++foreground) {
        for (int background = 0; background < 8; ++background) {
          const short pair = color_pair_for(foreground, background, pair_zero);
          pairs.insert(pair);
          // One past the highest pair allowed: 128 combinations are numbered 0 to 127 with pair 0
          // in use, and 1 to 128 without it.
          const int limit = color_combinations(depth) + (pair_zero ? 0 : 1);
          EXPECT_GE(pair, pair_zero ? 0 : 1);
          EXPECT_LT(pair, limit);
        }
      }
      // The set drops duplicates, so two combinations sharing a pair would leave it short.
      EXPECT_EQ(static_cast<int>(pairs.size()), color_combinations(depth));
    }
  }
  EXPECT_EQ(color_pair_for(7, 0, true), 0);  // the terminal's defaults, said to be grey on black
}

TEST(PcColors, LayoutFollowsWhatTheTerminalOffers) {
  struct Case {
    bool has_colors;
    int colors;
    int pairs;
    ColorLayout expected;
  };
  // Pair 0 comes into use when pairs and combinations are equal in number: eight colours need it
  // with 64 pairs but not with 65. Sixteen colours need 128 pairs, so with 64 the layout falls
  // back to eight.
  const Case cases[] = {
      {true, 256, 65536, {ColorDepth::kSixteen, false}},  // xterm-256color
      {true, 16, 256, {ColorDepth::kSixteen, false}},
      {true, 16, 128, {ColorDepth::kSixteen, true}},
      {true, 8, 64, {ColorDepth::kEight, true}},  // linux console
      {true, 8, 65, {ColorDepth::kEight, false}},
      {true, 16, 64, {ColorDepth::kEight, true}},
      {true, 8, 32, {ColorDepth::kMonochrome, false}},
      {false, 0, 0, {ColorDepth::kMonochrome, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_color_layout(c.has_colors, c.colors, c.pairs), c.expected)
        << c.colors << " colours, " << c.pairs << " pairs";
  }
}

TEST(PcColors, AttributeBitsBecomePairBoldAndBlink) {
  const ColorLayout sixteen{ColorDepth::kSixteen, false};
  const ColorLayout eight{ColorDepth::kEight, false};
  const ColorLayout mono{};
  struct Case {
    std::uint8_t attr;
    ColorLayout layout;
    CellStyle expected;
  };
  // The low four bits are the foreground, the next three the background, and bit 7 is blink. With
  // eight colours, 0x1E has foreground 14, which becomes 14 - 8 = 6 plus bold.
  const Case cases[] = {
      {0x1E, sixteen, {color_pair_for(14, 1, false), false, false, false}},  // yellow on blue
      {0x1E, eight, {color_pair_for(6, 1, false), true, false, false}},      // brown + bold
      {0x17, eight, {color_pair_for(7, 1, false), false, false, false}},
      {0x8C, sixteen, {color_pair_for(12, 0, false), false, true, false}},  // blinking
      {0xFF, sixteen, {color_pair_for(15, 7, false), false, true, false}},  // bit 7 is not bg
      {0x70, mono, {0, false, false, true}},
      {0xF0, mono, {0, false, true, true}},
      {0x0F, mono, {0, true, false, false}},
      {0x07, mono, {0, false, false, false}},
      // Windows in colour show in plain video, so that a lit prompt in reverse stands out.
      {0x1F, mono, {0, true, false, false}},
      {0x1C, mono, {0, true, false, false}},
      {0x4E, mono, {0, true, false, false}},
  };
  for (const Case& c : cases) {
    // The cast to int makes the attribute print as a number; a std::uint8_t would print as a
    // character.
    EXPECT_EQ(style_for_attribute(c.attr, c.layout), c.expected) << std::hex << int{c.attr};
  }
}

}  // namespace
}  // namespace tavorin::terminal
