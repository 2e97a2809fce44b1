#include "splash/splash_screen.h"

#include "console/console.h"
#include "console/file_services.h"
#include "platform/key_codes.h"
#include "splash/graphics_drivers.h"
#include "splash/pcx_loader.h"

namespace tavorin {
namespace {

constexpr double kStartupWaitSeconds = 5;
constexpr double kWaitForEver = 0;

// Shows the splash file of `directory` when there is one, waits up to `wait_seconds` for a
// key (kept in A) and returns to text mode.
void show_splash(ProgramState& state, const std::filesystem::path& directory, double wait_seconds) {
  const std::filesystem::path file = directory / kSplashFileName;
  if (!file_exists(file)) {
    return;
  }
  // The result is not needed: whatever happened, the wait and the return to text follow.
  FASTPCX(state.video, file);
  state.console.meaning().announce("Imagem de abertura do Tavorin. Uma tecla continua.");
  {
    // A tap on the picture is the key that ends it.
    PointerTargets::Layer targets = state.console.pointer_targets().open_layer();
    targets.add_anywhere(key::kEnter);
    state.A = state.console.read_key(wait_seconds);
  }
  TXTMODE(state.video);
}

}  // namespace

void show_startup_splash(ProgramState& state, const std::filesystem::path& directory) {
  show_splash(state, directory, kStartupWaitSeconds);
}

void PCX_(ProgramState& state, const std::filesystem::path& directory) {
  const ScreenImage screen = state.console.save_screen();
  show_splash(state, directory, kWaitForEver);
  state.console.restore_screen(screen);
}

}  // namespace tavorin
