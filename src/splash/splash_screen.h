#pragma once
// The splash picture at start-up and on F1.

#include <filesystem>
#include <string_view>

#include "program/program_state.h"

namespace tavorin {

inline constexpr std::string_view kSplashFileName = "TAVORIN.DRV";

// When the splash file exists in `directory` (the current directory when empty): shows it,
// waits up to 5 seconds for a key (kept in A) and returns to text mode. Otherwise nothing.
void show_startup_splash(ProgramState& state, const std::filesystem::path& directory = {});

// The F1 handler: as above but waits for ever, and gives back the whole text screen it found.
// Without the file the screen does not change.
void PCX_(ProgramState& state, const std::filesystem::path& directory = {});

}  // namespace tavorin
