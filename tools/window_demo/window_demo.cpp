// Opens the window backend by itself, for trying it on a desktop (or under Xvfb):
//
//   window_demo glyphs    every character of code page 850 in the font, the sixteen colours,
//                         blinking text and the cursor; typed keys are shown by their codes,
//                         F1 shows a test picture until the next key, Esc ends
//   window_demo program   the real program on the window, silent (tones only take their time)

#include <cstdio>
#include <string>
#include <string_view>

#include "backends/host/silent_tone_sink.h"
#include "backends/sdl_window/sdl_window.h"
#include "console/console.h"
#include "platform/key_codes.h"
#include "program/program_state.h"
#include "shell/tavorin.h"

namespace {

using tavorin::Cell;
using tavorin::CellGrid;
using tavorin::kScreenColumns;

// Copies each byte into one cell, so text must already be in code page 850. Text past the right
// edge is cut, not wrapped; row and a negative column are not checked, so callers must keep them
// on the grid.
void put_text(CellGrid& cells, int row, int column, std::string_view text, std::uint8_t attr) {
  for (const char c : text) {
    if (column >= kScreenColumns) {
      break;
    }
    cells[static_cast<std::size_t>(row * kScreenColumns + column++)] =
        Cell{static_cast<std::uint8_t>(c), attr};
  }
}

CellGrid glyph_screen() {
  CellGrid cells;
  cells.fill(Cell{' ', 0x07});
  put_text(cells, 0, 2, "Tavorin: code page 850 in the window", 0x0F);
  // Lays the codes out 32 to a row, on rows 2 to 9, with a blank column between neighbours. Code
  // 0xDB (219) lands on row 2 + 6 = 8, column 2 + 27 * 2 = 56.
  for (int code = 0; code < 256; ++code) {
    const int row = 2 + code / 32;
    const int column = 2 + (code % 32) * 2;
    cells[static_cast<std::size_t>(row * kScreenColumns + column)] =
        Cell{static_cast<std::uint8_t>(code), 0x1F};
  }
  for (int colour = 0; colour < 16; ++colour) {
    // The background takes only three bits, which keeps the blink bit 0x80 clear; the foreground
    // counts down from 15. Colour 3 gives 0x3C.
    put_text(cells, 11, 2 + colour * 4, " Aa ",
             static_cast<std::uint8_t>((colour & 7) << 4 | (15 - colour)));
    put_text(cells, 12, 2 + colour * 4, "\xDB\xDB\xDB\xDB", static_cast<std::uint8_t>(colour));
  }
  put_text(cells, 14, 2, "Piscando:", 0x07);
  put_text(cells, 14, 12, " CERTO ", 0xCE);   // blinking yellow on red
  put_text(cells, 14, 20, " ERRADO ", 0xF1);  // blinking blue on grey
  put_text(cells, 16, 2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", 0x1E);
  // Accented letters are written as single code page 850 bytes; as UTF-8 each would fill two
  // cells.
  put_text(cells, 17, 2, "\xBA Digita\x87\xC6o \xBA", 0x1E);
  put_text(cells, 18, 2, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", 0x1E);
  put_text(cells, 20, 2, "Teclas:", 0x07);
  put_text(cells, 24, 2, "F1 picture, Alt+Enter full screen, Esc ends", 0x08);
  return cells;
}

tavorin::RgbImage test_picture() {
  tavorin::RgbImage picture{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Dividing by the last index makes both ramps reach exactly 255 at the far edge: red grows
      // to the right, green downwards, and blue stays at 0x80. Pixel (160, 100) is 0x7F8080.
      const auto r = static_cast<std::uint32_t>(x * 255 / 319);
      const auto g = static_cast<std::uint32_t>(y * 255 / 199);
      picture.pixels[static_cast<std::size_t>(y * 320 + x)] = r << 16 | g << 8 | 0x80;
    }
  }
  return picture;
}

// Keeps the grid and cursor across keys, changing them in place and presenting the whole screen
// again after each change. The cursor's column also marks where the next key code is written.
void run_glyphs(tavorin::SdlWindow& window) {
  CellGrid cells = glyph_screen();
  tavorin::CursorState cursor{20, 10, tavorin::CursorShape::kNormal};
  window.present(cells, cursor);
  for (;;) {
    // The result is dereferenced without a check, so this relies on a call with std::nullopt
    // always bringing back a key.
    const int code = *window.next_key(std::nullopt);
    if (code == tavorin::key::kEsc) {
      return;
    }
    if (code == tavorin::key::kF1) {
      window.show_picture(test_picture());
      // The key that dismisses the picture is discarded, so Esc here returns to the text screen
      // and does not end the demo.
      window.next_key(std::nullopt);
      window.present(cells, cursor);
      continue;
    }
    const std::string shown = std::to_string(code) + " ";
    // Starts the line over when the code and its trailing space would reach the last column. With
    // 80 columns, "13 " still fits at column 76, but at 77 the old codes are blanked and writing
    // resumes at column 10.
    if (cursor.column + static_cast<int>(shown.size()) >= kScreenColumns) {
      put_text(cells, 20, 10, std::string(70, ' '), 0x07);
      cursor.column = 10;
    }
    put_text(cells, 20, cursor.column, shown, 0x0E);
    cursor.column += static_cast<int>(shown.size());
    window.present(cells, cursor);
  }
}

// The window fills the console's first two roles, and its clock is shared by the console and the
// tone sink. Each object is built on the one before it, so the declaration order matters.
void run_program(tavorin::SdlWindow& window) {
  tavorin::SilentToneSink tones(window.clock());
  tavorin::Console console(window, window, window.clock(), tones);
  tavorin::ProgramState state(console);
  tavorin::TAVORIN(state);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "glyphs";
  // The mode is checked before the window opens, so a mistyped one only prints the usage and
  // returns 2. No argument means glyphs, and arguments after the first are ignored.
  if (mode != "glyphs" && mode != "program") {
    std::fputs("usage: window_demo [glyphs|program]\n", stderr);
    return 2;
  }
  const tavorin::Opened<tavorin::SdlWindow> window = tavorin::SdlWindow::open();
  if (!window) {
    std::fprintf(stderr, "window_demo: %s\n", window.error().c_str());
    return 1;
  }
  // QuitProgram is an ordinary way to end, so it leads to the same exit code 0 as a normal return
  // from either mode.
  try {
    if (mode == "glyphs") {
      run_glyphs(*window);
    } else {
      run_program(*window);
    }
  } catch (const tavorin::QuitProgram&) {
  }
  return 0;
}
