// Tavorin's entry: the one place that knows the backends. It chooses the terminal or the
// window, opens the sound, and runs the program on the console they make.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/host/error_log.h"
#include "backends/host/printable_text.h"
#include "backends/host/real_clock.h"
#include "backends/host/system_calendar.h"
#include "backends/interactive/interactive_backend.h"
#include "backends/sdl_audio/sdl_tone_sink.h"
#include "backends/sdl_window/sdl_window.h"
#include "backends/terminal/terminal_backend.h"
#include "console/console.h"
#include "platform/cp850.h"
#include "platform/opened.h"
#include "program/program_state.h"
#include "progress_command.h"
#include "shell/tavorin.h"
#include "splash/splash_screen.h"

namespace {

constexpr const char* kUsage =
    "Uso: tavorin [--window] [--leitor-de-tela]\n"
    "Curso de telegrafia (código Morse) para radioamadores.\n"
    "  --window          abre o Tavorin numa janela própria\n"
    "  --leitor-de-tela  letras grandes e palavras como texto, e o que a tela diz na\n"
    "                    linha de mensagens, para um leitor de tela (Orca, BRLTTY)\n"
    "  --progresso       mostra o progresso registrado\n"
    "  --progresso=csv   todas as respostas registradas, em CSV\n"
    "  --help            mostra esta ajuda\n"
    "  --version         mostra a versão\n";

// What the command line asks for: a run (in the window or not), or an exit with `status`
// once the help or version is printed or an unknown option reported.
struct Options {
  bool want_window = false;
  bool screen_reader = false;
  std::optional<int> exit_status;
};

// Status 0 once the help or the version reached standard output, 1 when it could not take them
// (a full disk, /dev/full), with the reason on standard error, as the standard tools do.
int written_status() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int error = errno;
    std::fprintf(stderr, "tavorin: erro de escrita: %s\n", std::strerror(error));
    return 1;
  }
  return 0;
}

Options read_options(int argc, char** argv) {
  using tavorin::printable_text;
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      options.want_window = true;
    } else if (std::strcmp(argv[i], "--progresso") == 0 ||
               std::strcmp(argv[i], "--progresso=csv") == 0) {
      options.exit_status = tavorin::print_progress(
          argv[i][11] == '=' ? tavorin::ProgressPrint::kCsv : tavorin::ProgressPrint::kReport);
      return options;
    } else if (std::strcmp(argv[i], "--leitor-de-tela") == 0) {
      options.screen_reader = true;
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      options.exit_status = written_status();
      return options;
    } else if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("tavorin " TAVORIN_VERSION);  // the release, from debian/changelog
      options.exit_status = written_status();
      return options;
    } else {
      std::fprintf(stderr, "tavorin: opção desconhecida: %s\n%s", printable_text(argv[i]).c_str(),
                   kUsage);
      options.exit_status = 2;
      return options;
    }
  }
  return options;
}

// Opens the window or the terminal: the display and keyboard the program runs on, whose clock
// every wait goes through (so that it keeps answering signals, resizes and keys).
tavorin::Opened<tavorin::InteractiveBackend> open_backend(bool use_window,
                                                          tavorin::RealClock& real_clock) {
  using namespace tavorin;
  if (use_window) {
    return SdlWindow::open();
  }
  return TerminalBackend::open(real_clock);
}

// The sound device. Where it does not open at start it keeps the timing silently, and every
// activity that sounds tries it again, so a sound server that starts later is used.
struct Sound {
  std::unique_ptr<tavorin::SdlToneSink> device;
  bool working = false;
  tavorin::ToneSink* tones = nullptr;
};

// How long the start waits to learn whether the device opens.
constexpr double kSoundProbeSeconds = 1.0;

// A sound library's messages land in the log, never on the screen.
std::unique_ptr<Sound> open_sound(tavorin::Clock& clock) {
  using namespace tavorin;
  auto sound = std::make_unique<Sound>();
  std::string error;
  sound->device = SdlToneSink::make(clock, error, kSoundProbeSeconds);
  sound->tones = sound->device.get();
  sound->working = error.empty();
  if (!sound->working) {
    std::fprintf(stderr, "tavorin: no sound: %s\n", error.c_str());
  }
  return sound;
}

// The program on the console the backends make, until the student leaves it.
int run(tavorin::InteractiveBackend& backend, const Sound& sound, const tavorin::ErrorLog& log,
        bool screen_reader) {
  using namespace tavorin;
  Console console(backend, backend, backend.clock(), *sound.tones);
  console.meaning().set_reader(screen_reader);
  ProgramState state(console);
  state.start_notices = start_notices(sound.working, log);
  // Destroyed after the program unwinds, so that what a stop request cut short is written.
  const std::unique_ptr<SqliteProgressStore> progress = open_progress(state.start_notices);
  const SystemCalendar calendar;
  state.progress = progress.get();
  state.calendar = &calendar;
  detect_video_adapter(state);
  try {
    TAVORIN(state);
  } catch (const QuitProgram&) {
    // 128 + the signal's number when a signal stopped it, as a shell expects.
    return backend.quit_status();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavorin;
  const Options options = read_options(argc, argv);
  if (options.exit_status) {
    return *options.exit_status;
  }
  // Started from a desktop launcher there is no terminal: the window opens by itself.
  const bool use_window = options.want_window || !isatty(STDIN_FILENO);

  // What the student must read goes to the standard error found at start, kept aside before
  // standard error is sent to the log (or, without one, nowhere).
  const int student_stderr = dup(STDERR_FILENO);
  const ErrorLog log = redirect_stderr_to_log();

  // The display and keyboard first, so that their signal handlers are the ones in force. The
  // sound is let go after the screen is given back, so that a sound library that hangs on the
  // way out cannot keep the terminal.
  std::unique_ptr<Sound> sound;
  RealClock real_clock;
  Opened<InteractiveBackend> opened = open_backend(use_window, real_clock);
  if (!opened) {
    dprintf(student_stderr >= 0 ? student_stderr : STDERR_FILENO, "tavorin: %s\n",
            opened.student_line().c_str());
    std::fprintf(stderr, "tavorin: %s\n", opened.error().c_str());
    return 1;
  }
  const std::unique_ptr<InteractiveBackend> backend = opened.take();
  sound = open_sound(backend->clock());
  return run(*backend, *sound, log, options.screen_reader);
}
