/*
 * Connects the progress store to the command line and to the program's start. print_progress
 * writes the report or the CSV to standard output and returns the exit code; open_progress hands
 * over an open store, or adds a notice and returns null so that the program can run without one.
 */
#include "progress_command.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/cp850.h"
#include "progress/progress_report.h"

namespace tavorin {

int print_progress(ProgressPrint what) {
  const std::filesystem::path path = SqliteProgressStore::default_path();
  std::error_code error;
  // Starts out as failed to stand for "no store": when there is no file, the text report is the
  // empty one and the CSV is its header row alone, and neither counts as an error.
  Opened<SqliteProgressStore> store = Opened<SqliteProgressStore>::failed({}, {});
  if (!path.empty() && std::filesystem::exists(path, error)) {
    store = SqliteProgressStore::open(path);
    if (!store) {
      std::fprintf(stderr, "tavorin: Sem registro de progresso: %s\n",
                   store.student_line().c_str());
      return 1;
    }
  }
  std::string out;
  if (what == ProgressPrint::kCsv) {
    out = answers_csv(store ? store->answers() : std::vector<RecordedAnswer>{});
  } else {
    out = report_text(store ? make_report(store->summary()) : make_report(ProgressSummary{}));
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Output is buffered, so a full disk may show only at the flush; checking here turns it into
  // exit code 1.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

std::unique_ptr<SqliteProgressStore> open_progress(std::vector<std::string>& notices) {
  Opened<SqliteProgressStore> store =
      SqliteProgressStore::open(SqliteProgressStore::default_path());
  if (!store) {
    std::string line = utf8_to_cp850("Sem registro de progresso: " + store.student_line());
    // Cut after the conversion, where one byte is one character, so no letter is split.
    line.resize(std::min<std::size_t>(line.size(), 70));
    // Only two start lines fit: this one goes before a line that only says where the log is.
    const bool where_last = !notices.empty() && notices.back().starts_with("Detalhes em ");
    notices.insert(where_last ? notices.end() - 1 : notices.end(), line);
    std::fprintf(stderr, "tavorin: no progress store: %s\n", store.error().c_str());
    return nullptr;
  }
  return store.take();
}

}  // namespace tavorin
