#pragma once
// The progress kept on this machine, as main.cpp uses it: opened for a run (with the start
// line that says why not), or printed by `tavorin --progresso` and `--progresso=csv`.

#include <memory>
#include <string>
#include <vector>

#include "backends/sqlite_store/sqlite_progress_store.h"

namespace tavorin {

enum class ProgressPrint { kReport, kCsv };

// Prints the report (plain UTF-8) or every answer as CSV on standard output. Returns the exit
// status: 0, or 1 when the store cannot be read (the reason on standard error). A store that
// does not exist yet is an empty one, and is not created.
int print_progress(ProgressPrint what);

// The store for this run, or nothing, with the start line "Sem registro de progresso: " and
// the reason added to `notices`.
std::unique_ptr<SqliteProgressStore> open_progress(std::vector<std::string>& notices);

}  // namespace tavorin
