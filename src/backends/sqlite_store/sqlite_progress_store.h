#pragma once
// The progress kept on this machine: an SQLite database, by default
// $XDG_DATA_HOME/tavorin/progresso.sqlite3 (~/.local/share/tavorin/ without XDG_DATA_HOME).
//
// Opening never harms what is there: a file that is not an SQLite database of ours (not
// SQLite, damaged, from a newer release, read-only, not a regular file, held by another
// program) is left exactly as it was and the store does not open, with one line saying why.
// Writes go through a thread of their own, so the program never waits for the disk or for
// another Tavorin's lock; each exercise is one transaction, in WAL mode, so a process killed
// at any moment leaves the database whole. Beside the answers it keeps their summary (per
// character, per exercise), which is all that opening reads. Two Tavorins at once both
// record: each waits its turn for the other's short writes.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/opened.h"
#include "platform/progress_store.h"

struct sqlite3;

namespace tavorin {

class SqliteProgressStore final : public ProgressStore {
 public:
  // The schema this release writes (PRAGMA user_version); older ones are brought up to it.
  static constexpr int kSchemaVersion = 1;

  // The default file, or an empty path when neither XDG_DATA_HOME nor HOME says where.
  static std::filesystem::path default_path();

  // Opens or creates the database at `path`, reading every answer kept. The reason, when it
  // does not open, is a short Portuguese phrase for the start line.
  static Opened<SqliteProgressStore> open(const std::filesystem::path& path);

  ~SqliteProgressStore() override;  // writes what is still queued, then closes
  SqliteProgressStore(const SqliteProgressStore&) = delete;
  SqliteProgressStore& operator=(const SqliteProgressStore&) = delete;

  void record(const RecordedExercise& exercise) override;
  const ProgressSummary& summary() const override { return summary_; }
  // Waits for the writes queued, then reads every answer from the file.
  std::vector<RecordedAnswer> answers() const override;

  // Waits until every exercise recorded so far has been written (or failed to be). For tests
  // and for the end of the program.
  void flush() const;

  // Writes that failed since the store opened (full disk, a lock held too long).
  int failed_writes() const;

 private:
  explicit SqliteProgressStore(sqlite3* db);
  void write_loop();
  bool write(const RecordedExercise& exercise);
  int summarise(const RecordedAnswer& answer);

  sqlite3* db_;
  ProgressSummary summary_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  mutable std::condition_variable written_;
  std::deque<RecordedExercise> queue_;
  bool writing_ = false;
  bool stopping_ = false;
  int failed_ = 0;
  std::thread writer_;
};

}  // namespace tavorin
