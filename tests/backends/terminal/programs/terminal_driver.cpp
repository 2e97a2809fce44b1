// A small program the end-to-end tests run in a pseudo-terminal: it draws a known screen through
// the terminal backend, echoes the keys it reads, and on some keys does what the real program
// does (a timed read, a busy spell, a picture, quitting, crashing).
//
// Keys: 'q' quits; 't' reads with a 300 ms time-out; 'w' waits 1.5 s on the backend's clock,
// as a tone or a delay does; 'b' is busy for 400 ms outside any wait (as computing is); 'p'
// shows a picture until the next key; 'v' does the same and then blanks row 0 in light grey on
// black, the colour a cleared screen has; 'c' toggles the cursor; 'x' aborts. It exits with the
// backend's quit status.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "backends/host/real_clock.h"
#include "backends/terminal/terminal_backend.h"
#include "console/console.h"
#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

class Screen {
 public:
  void write(int row, int column, std::string_view text, std::uint8_t attr) {
    for (const char ch : text) {
      if (column >= kScreenColumns) {
        break;
      }
      cells_[static_cast<std::size_t>(row * kScreenColumns + column)] =
          Cell{static_cast<std::uint8_t>(ch), attr};
      ++column;
    }
  }
  void fill(std::uint8_t attr) { cells_.fill(Cell{' ', attr}); }
  const CellGrid& cells() const { return cells_; }

 private:
  CellGrid cells_{};
};

std::string describe_key(int code) {
  std::string text = "Tecla " + std::to_string(code);
  if (key::is_printable(code)) {
    text += " '";
    text += static_cast<char>(code);
    text += "'";
  }
  return text + "        ";
}

RgbImage quadrant_picture() {
  // Four flat quadrants (red, green / blue, white), easy to recognise however it is scaled.
  RgbImage picture;
  picture.width = 320;
  picture.height = 240;
  picture.pixels.resize(320 * 240);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool right = x >= picture.width / 2;
      const bool bottom = y >= picture.height / 2;
      const std::uint32_t rgb =
          bottom ? (right ? 0xFFFFFF : 0x0000FF) : (right ? 0x00FF00 : 0xFF0000);
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = rgb;
    }
  }
  return picture;
}

void draw_base(Screen& screen) {
  screen.fill(0x17);
  screen.write(0, 0, "TAVORIN TERMINAL DRIVER", 0x1E);
  screen.write(2, 2, "Digitação ÇÃ ãé"_cp, 0x1F);
  screen.write(3, 2, "\xC9\xCD\xCD\xBB \xBF", 0x3B);  // ╔══╗ ┐ in code page 850
  screen.write(4, 2, "PISCA", 0x8C);                  // blinking bright red on black
  for (int color = 0; color < 16; ++color) {
    screen.write(6, 2 + color, "#", static_cast<std::uint8_t>(color));
  }
  for (int color = 0; color < 8; ++color) {
    screen.write(7, 2 + color, " ", static_cast<std::uint8_t>(color << 4));
  }
  screen.write(24, 0, "ultima linha", 0x4F);
  screen.write(24, 79, "Z", 0x4F);
}

void run(TerminalBackend& terminal, RealClock& clock) {
  Screen screen;
  draw_base(screen);
  CursorState cursor{10, 20, CursorShape::kOff};
  screen.write(10, 2, "Pronto", 0x1E);
  terminal.present(screen.cells(), cursor);
  int keys_read = 0;
  for (;;) {
    const std::optional<int> key = terminal.next_key(std::nullopt);
    if (!key) {
      continue;
    }
    ++keys_read;
    screen.write(10, 2, describe_key(*key), 0x1E);
    screen.write(11, 2, "Lidas " + std::to_string(keys_read) + "   ", 0x1E);
    switch (*key) {
      case 'q':
        throw QuitProgram{};
      case 'x':
        std::abort();
      case 'c':
        cursor.shape = cursor.shape == CursorShape::kOff ? CursorShape::kNormal : CursorShape::kOff;
        break;
      case 'b':
        screen.write(12, 2, "Ocupado  ", 0x1E);
        terminal.present(screen.cells(), cursor);
        clock.sleep_until(clock.now() + 400ms);
        screen.write(12, 2, "Livre    ", 0x1E);
        break;
      case 'w':
        screen.write(12, 2, "Esperando", 0x1E);
        terminal.present(screen.cells(), cursor);
        terminal.clock().sleep_until(terminal.clock().now() + 1500ms);
        screen.write(12, 2, "Esperou  ", 0x1E);
        break;
      case 't': {
        terminal.present(screen.cells(), cursor);
        const std::optional<int> timed = terminal.next_key(clock.now() + 300ms);
        screen.write(12, 2, timed ? describe_key(*timed) : std::string("Tempo esgotado  "), 0x1E);
        break;
      }
      case 'p':
      case 'v': {
        terminal.show_picture(quadrant_picture());
        const std::optional<int> any = terminal.next_key(std::nullopt);
        screen.write(12, 2, "Depois da figura " + std::to_string(any.value_or(0)) + "  ", 0x1E);
        if (*key == 'v') {
          screen.write(0, 0, std::string(kScreenColumns, ' '), 0x07);
        }
        break;
      }
      default:
        break;
    }
    terminal.present(screen.cells(), cursor);
  }
}

}  // namespace
}  // namespace tavorin

int main() {
  tavorin::RealClock clock;
  tavorin::Opened<tavorin::TerminalBackend> opened = tavorin::TerminalBackend::open(clock);
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.student_line().c_str());
    return 1;
  }
  const std::unique_ptr<tavorin::TerminalBackend> terminal = opened.take();
  try {
    tavorin::run(*terminal, clock);
  } catch (const tavorin::QuitProgram&) {
    return terminal->quit_status();
  }
}
