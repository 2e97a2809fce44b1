// Tavorin's entry: the one place that knows the backends. It chooses the terminal or the
// window, opens the sound, and runs the program on the console they make.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp850.h"
#include "platform/headless/clocked_tone_sink.h"
#include "platform/host/error_log.h"
#include "platform/host/printable_text.h"
#include "platform/host/real_clock.h"
#include "platform/sdl_audio/sdl_tone_sink.h"
#include "platform/sdl_window/sdl_window.h"
#include "platform/terminal/terminal_backend.h"
#include "shell/program_state.h"
#include "shell/tavorin.h"
#include "splash/splash_screen.h"

namespace {

constexpr const char* kUsage =
    "Uso: tavorin [--window]\n"
    "Curso de telegrafia (código Morse) para radioamadores.\n"
    "  --window   abre o Tavorin numa janela própria\n"
    "  --help     mostra esta ajuda\n"
    "  --version  mostra a versão\n";

// The start lines that say the program runs without sound, and where the reason is.
std::vector<std::string> no_sound_notice(const std::string& log_path) {
  std::vector<std::string> lines = {
      tavorin::utf8_to_cp850("Sem som: nenhum dispositivo de áudio abriu.")};
  if (!log_path.empty()) {
    std::string where = tavorin::utf8_to_cp850("Detalhes em " + log_path);
    where.resize(std::min<std::size_t>(where.size(), 70));
    lines.push_back(where);
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavorin;
  bool want_window = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      want_window = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tavorin " TAVORIN_VERSION);  // the release, from debian/changelog
      return 0;
    } else {
      std::fprintf(stderr, "tavorin: opção desconhecida: %s\n%s", printable_text(argv[i]).c_str(),
                   kUsage);
      return 2;
    }
  }
  // Started from a desktop launcher there is no terminal: the window opens by itself.
  const bool use_window = want_window || !isatty(STDIN_FILENO);

  // What the student must read goes to the standard error found at start, kept aside before
  // standard error is sent to the log.
  const int student_stderr = dup(STDERR_FILENO);
  const std::string log_path = redirect_stderr_to_log();
  auto tell_student = [&](const char* what) {
    dprintf(student_stderr >= 0 ? student_stderr : STDERR_FILENO, "tavorin: %s\n", what);
    std::fprintf(stderr, "tavorin: %s\n", what);
  };

  // The display and keyboard first, so that their signal handlers are the ones in force.
  RealClock real_clock;
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<TerminalBackend> terminal;
  Display* display = nullptr;
  KeySource* keys = nullptr;
  Clock* clock = &real_clock;
  if (use_window) {
    std::string error;
    window = SdlWindow::open(error);
    if (window == nullptr) {
      tell_student(error.c_str());
      return 1;
    }
    display = window.get();
    keys = window.get();
    clock = &window->clock();  // every wait keeps the window answering
  } else {
    try {
      terminal = TerminalBackend::open(real_clock);
    } catch (const std::exception& e) {
      tell_student(e.what());
      return 1;
    }
    display = terminal.get();
    keys = terminal.get();
    clock = &terminal->clock();  // every wait answers signals, resizes and keys at once
  }

  // A sound library's messages land in the log, never on the screen.
  std::string sound_error;
  std::unique_ptr<SdlToneSink> sound = SdlToneSink::open(*clock, sound_error);
  std::optional<ClockedToneSink> silent;
  ToneSink* tones = sound.get();
  if (tones == nullptr) {
    std::fprintf(stderr, "tavorin: no sound: %s\n", sound_error.c_str());
    tones = &silent.emplace(*clock);
  }

  Console console(*display, *keys, *clock, *tones);
  ProgramState state(console);
  if (sound == nullptr) {
    state.start_notices = no_sound_notice(log_path);
  }
  detect_video_adapter(state);
  try {
    TAVORIN(state);
  } catch (const QuitProgram&) {
    // 128 + the signal's number when a signal stopped it, as a shell expects.
    return terminal != nullptr ? terminal->quit_status() : 0;
  }
}
