#pragma once
// The splash picture at start-up and on F1, and the adapter detection that runs before both.

#include <filesystem>
#include <string_view>

#include "shell/program_state.h"

namespace tavorin {

inline constexpr std::string_view kSplashFileName = "TAVORIN.DRV";

// Start-up step ahead of everything else: records the status port (0x3BA on a display without
// colour, the monochrome one, else 0x3DA) and has every later mode set load the standard
// colours.
void detect_video_adapter(ProgramState& state);

// When the splash file exists in `directory` (the current directory when empty): shows it,
// waits up to 5 seconds for a key (kept in A) and returns to text mode. Otherwise nothing.
void show_startup_splash(ProgramState& state, const std::filesystem::path& directory = {});

// The F1 handler: as above but waits for ever, and gives back the whole text screen it found.
// Without the file the screen does not change.
void PCX_(ProgramState& state, const std::filesystem::path& directory = {});

}  // namespace tavorin
