#include "screenkit/big_letters.h"

#include <array>
#include <string>

#include "console/console.h"
#include "native/banner.h"
#include "platform/cp850.h"
#include "screenkit/boxwork.h"
#include "screenkit/color_scheme.h"

namespace tavorin {
namespace {

constexpr int kGlyphTop = 11;
constexpr int kGlyphColumn = 46;

// The three lesson characters the ROM font lacks, drawn by hand. Each row is written from
// the glyph column and covers only its own cells; "à" has six rows.
struct HandDrawn {
  std::string_view shown;
  std::array<std::string_view, 8> rows;
  int height;
};

constexpr std::array<HandDrawn, 3> kHandDrawn = {{
    {"Ç"_cp,
     {"  ■■■■"_cp, " ■■  ■■"_cp, "■■"_cp, "■■"_cp, "■■"_cp, " ■■  ■■"_cp, " ■■■■■"_cp, "■■■"_cp},
     8},
    {"É"_cp,
     {"   ■■"_cp, "■■■■■■"_cp, "■■"_cp, "■■"_cp, "■■■■"_cp, "■■"_cp, "■■"_cp, "■■■■■■"_cp},
     8},
    {"à"_cp, {" ■■"_cp, "  ■■■■"_cp, "     ■■"_cp, "  ■■■■■"_cp, " ■■  ■■"_cp, "  ■■■ ■■"_cp}, 6},
}};

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Row k (1-8) of the trimmed text in big letters, each set pixel shown as `fill`. Only the
// text is trimmed, never the row: every row keeps its eight cells per character, so a glyph
// whose pixels start right of its cell stays where the font puts it.
std::string big_row(int k, std::string_view text, std::string_view fill) {
  const std::string pixels = BANNER(k, trim_blanks(text));
  std::string row;
  row.reserve(pixels.size() * fill.size());
  for (const char cell : pixels) {
    if (cell == '\xB2') {
      row += fill;
    } else {
      row += cell;
    }
  }
  return row;
}

// "CERTO" is read as "Certo", a word rather than letters to spell.
std::string sentence_case(std::string_view word) {
  std::string out(word);
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (out[i] >= 'A' && out[i] <= 'Z') {
      out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
  }
  return out;
}

}  // namespace

void DISPLAY_(Console& console, const ColorScheme& colors, std::string_view shown) {
  const ColorState remembered_colors = console.color();
  const CursorShape remembered_cursor = console.set_cursor(CursorShape::kOff);

  BOXWORK(console, colors, 8, 40, 19, 59, kWindowBox, "Letra", true);
  console.set_color(colors.CFOREBOX);

  const HandDrawn* hand_drawn = nullptr;
  for (const HandDrawn& glyph : kHandDrawn) {
    if (glyph.shown == shown) {
      hand_drawn = &glyph;
    }
  }
  if (hand_drawn == nullptr) {
    for (int k = 1; k <= 8; ++k) {
      console.write_at(kGlyphTop - 1 + k, kGlyphColumn, big_row(k, shown, "■"_cp));
    }
  } else {
    for (int i = 0; i < hand_drawn->height; ++i) {
      console.write_at(kGlyphTop + i, kGlyphColumn, hand_drawn->rows[static_cast<std::size_t>(i)]);
    }
  }

  const ScreenRegion glyph{kGlyphTop, kGlyphColumn, kGlyphTop + 7, kGlyphColumn + 7};
  SayOptions said;
  said.spells = shown;
  said.focus = middle_of(glyph, shown.size());
  console.meaning().say("Letra " + std::string(shown), glyph, said);

  console.set_cursor(remembered_cursor);
  console.set_color(remembered_colors);
}

void BANNER_(Console& console, int row, int column, std::string_view text,
             std::string_view color_string, std::string_view fill) {
  const ColorState remembered_colors = console.set_color(color_string);
  for (int k = 1; k <= 8; ++k) {
    console.write_at(row + k, column, big_row(k, text, fill));
  }
  const std::string_view word = trim_blanks(text);
  if (!word.empty()) {
    const ScreenRegion area{row + 1, column, row + 8,
                            column + 8 * static_cast<int>(word.size()) - 1};
    SayOptions said;
    said.spells = word;
    said.focus = middle_of(area, word.size());
    console.meaning().say(sentence_case(word), area, said);
  }
  console.set_color(remembered_colors);
}

}  // namespace tavorin
