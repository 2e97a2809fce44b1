#include "splash/splash_screen.h"

#include "console/file_services.h"
#include "splash/graphics_drivers.h"
#include "splash/pcx_loader.h"

namespace tavorin {
namespace {

constexpr double kStartupWaitSeconds = 5;

std::filesystem::path splash_file(const std::filesystem::path& directory) {
  return directory / kSplashFileName;
}

}  // namespace

void show_startup_splash(ProgramState& state, const std::filesystem::path& directory) {
  const std::filesystem::path file = splash_file(directory);
  if (!file_exists(file)) {
    return;
  }
  // The result is not needed: whatever happened, the wait and the return to text follow.
  FASTPCX(state.video, file);
  state.A = state.console.read_key(kStartupWaitSeconds);
  TXTMODE(state.video);
}

void PCX_(ProgramState& state, const std::filesystem::path& directory) {
  const ScreenImage screen = state.console.save_screen();
  const std::filesystem::path file = splash_file(directory);
  if (file_exists(file)) {
    FASTPCX(state.video, file);
    state.A = state.console.read_key(0);
    TXTMODE(state.video);
  }
  state.console.restore_screen(screen);
}

}  // namespace tavorin
