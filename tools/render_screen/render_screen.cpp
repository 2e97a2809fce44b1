// Renders a screen of the program to a PNG file, as the window would show it: runs the real
// start-up on the headless console with scripted keys until the script runs dry, then draws
// what is on the screen through the window's renderer.
//
//   render_screen [--keys SCRIPT] [--scale N | --native] [--mono] [--tones TONES] OUT.png
//
// SCRIPT is a key script ("<Enter>08<Down><Enter>", see render_screen/key_script.h). The
// picture is the 4:3 monitor at N times 720x540 (1 by default), or with --native the text
// screen's own 720x400 pixels (or the graphics picture's own size). With --tones the tones the
// program asked for are written to TONES, one "start_tick duration_ticks pitch_hz" a line, so
// that another backend's run of the same script can be checked against them.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "program/program_state.h"
#include "render_screen/key_script.h"
#include "render_screen/png_file.h"
#include "shell/tavorin.h"
#include "support/headless/headless_console.h"
#include "vga_screen/screen_renderer.h"

namespace {

int usage() {
  std::fputs(
      "usage: render_screen [--keys SCRIPT] [--scale N | --native] [--mono] [--tones TONES] "
      "OUT.png\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  std::string out_path;
  std::string tones_path;
  int scale = 1;
  bool native = false;
  bool color = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--keys" && i + 1 < argc) {
      script = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
      if (scale < 1 || scale > 8) {
        return usage();
      }
    } else if (arg == "--tones" && i + 1 < argc) {
      tones_path = argv[++i];
    } else if (arg == "--native") {
      native = true;
    } else if (arg == "--mono") {
      color = false;
    } else if (!arg.starts_with("--") && out_path.empty()) {
      out_path = arg;
    } else {
      return usage();
    }
  }
  if (out_path.empty()) {
    return usage();
  }
  std::string error;
  const auto keys = tavorin::parse_key_script(script, error);
  if (!keys) {
    std::fprintf(stderr, "render_screen: %s\n", error.c_str());
    return 2;
  }

  tavorin::HeadlessConsole headless(color);
  for (const int code : *keys) {
    headless.keys.press(code);
  }
  tavorin::ProgramState state(headless.console);
  try {
    tavorin::TAVORIN(state);
  } catch (const tavorin::ScriptExhausted&) {
    // The screen the script leads to.
  } catch (const tavorin::QuitProgram&) {
    // The script ended the program; the screen is the one it left.
  }

  if (!tones_path.empty()) {
    std::ofstream tones(tones_path);
    for (const tavorin::ToneRecord& tone : headless.tones.tones()) {
      tones << tone.start_tick << ' ' << tone.duration_ticks << ' ' << tone.pitch_hz << '\n';
    }
    if (!tones) {
      std::fprintf(stderr, "render_screen: cannot write %s\n", tones_path.c_str());
      return 1;
    }
  }

  const tavorin::HeadlessDisplay& display = headless.display;
  const tavorin::RgbImage frame =
      display.showing_picture()
          ? display.picture()
          : tavorin::render_text(display.cells(), display.cursor(), tavorin::BlinkPhase{});
  const tavorin::RgbImage image =
      native ? frame
             : tavorin::fit_to_window(frame, scale * tavorin::kMonitorWidthPx,
                                      scale * tavorin::kMonitorHeightPx);
  if (!tavorin::write_png(image, out_path, error)) {
    std::fprintf(stderr, "render_screen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
