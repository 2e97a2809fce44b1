/*
 * Keeps exercises in an SQLite file and gives back a summary and the full list of answers. open()
 * judges the path, brings the schema up to date, loads the summary and hands the connection to a
 * store whose own thread does the writing. record() updates the in-memory summary at once and
 * queues the exercise; write_loop() takes the queue in order, and write() stores an exercise, its
 * answers and their summary increments in one transaction. mutex_ guards the queue and its flags
 * but not summary_, so recording belongs to one thread.
 */
#include "backends/sqlite_store/sqlite_progress_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>

namespace tavorin {
namespace {

// How long opening waits for another Tavorin's write to end before it gives up on the file
// for this run, and how long a write waits; both far longer than any exercise takes to write.
constexpr int kOpenBusyMs = 2000;
constexpr int kWriteBusyMs = 5000;

// The header ends in a NUL, so the length is given: built from the literal alone, the view would
// stop at that NUL and hold 15 characters, and no 16-byte header would equal it.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};

// Each step brings the schema from version i to i + 1; a database of version v runs steps v
// and up, in one transaction. Step 0 is the first release's schema. A later release adds a
// step here and never changes an earlier one.
constexpr std::array<std::string_view, SqliteProgressStore::kSchemaVersion> kMigrations = {{
    R"sql(
CREATE TABLE exercicio (
  id INTEGER PRIMARY KEY,
  inicio INTEGER NOT NULL,         -- ms since 1970 UTC
  fim INTEGER NOT NULL,
  fuso_min INTEGER NOT NULL,       -- local offset from UTC, minutes
  exercicio INTEGER NOT NULL,      -- 1-13, 22 ... 1313
  contadas INTEGER NOT NULL,
  certas_pct INTEGER NOT NULL,
  erradas_pct INTEGER NOT NULL,
  ignoradas_pct INTEGER NOT NULL,
  veredicto TEXT NOT NULL,         -- empty when the program ended before the table
  interrompido INTEGER NOT NULL,   -- 1 when stopped before its last question
  certas INTEGER NOT NULL,         -- right answers
  ultima INTEGER NOT NULL,         -- when its last answer was given, ms since 1970 UTC
  ultima_fuso_min INTEGER NOT NULL
);
CREATE TABLE resposta (
  id INTEGER PRIMARY KEY,
  exercicio_id INTEGER NOT NULL REFERENCES exercicio(id),
  quando INTEGER NOT NULL,         -- ms since 1970 UTC
  fuso_min INTEGER NOT NULL,
  exercicio INTEGER NOT NULL,
  questao INTEGER NOT NULL,
  caractere TEXT NOT NULL,
  tecla TEXT NOT NULL,             -- empty for none
  resultado INTEGER NOT NULL,      -- 0 certo, 1 errado, 2 ignorada
  reacao_ms INTEGER,               -- NULL without a key
  velocidade INTEGER NOT NULL,     -- words per minute
  tonalidade INTEGER NOT NULL      -- Hz
);
-- What the reports need, kept up to date with every exercise, so that a report over years of
-- answers reads a few hundred rows.
CREATE TABLE resumo_caractere (
  caractere TEXT PRIMARY KEY,
  respostas INTEGER NOT NULL,
  certas INTEGER NOT NULL,
  recentes TEXT NOT NULL           -- the last 20 outcomes, oldest first: c certo, e errado, i ignorada
) WITHOUT ROWID;
CREATE TABLE reacao (              -- reaction times of right answers, counted to 10 ms
  caractere TEXT NOT NULL,
  balde INTEGER NOT NULL,          -- floor(reacao_ms / 10)
  vezes INTEGER NOT NULL,
  PRIMARY KEY (caractere, balde)
) WITHOUT ROWID;
CREATE TABLE confusao (            -- wrong answers: what sounded, what was typed
  caractere TEXT NOT NULL,
  tecla TEXT NOT NULL,
  vezes INTEGER NOT NULL,
  PRIMARY KEY (caractere, tecla)
) WITHOUT ROWID;
)sql",
}};

// The default case quotes the connection's latest message, so this has to run before another call
// on `db`, a ROLLBACK or a close included. With no connection it falls back on the generic text
// for the code.
std::string why(sqlite3* db, int rc) {
  // open() turns extended result codes on, and those keep the primary code in their low byte:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
      return "o arquivo não é um banco de dados SQLite.";
    case SQLITE_CORRUPT:
      return "o banco de dados está danificado.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "o arquivo está em uso por outro programa.";
    case SQLITE_FULL:
      return "o disco está cheio.";
    case SQLITE_IOERR:
      return "o disco recusou a escrita (cheio?).";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return "o arquivo ou a sua pasta é somente leitura.";
    case SQLITE_CANTOPEN:
      return "o arquivo não abriu.";
    default:
      break;
  }
  return std::string("erro do SQLite: ") +
         (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

// One statement, with at most one row of one text column wanted back.
int run(sqlite3* db, std::string_view sql, std::string* first = nullptr) {
  sqlite3_stmt* statement = nullptr;
  // Only the first statement in `sql` is compiled and the rest is ignored, so a script of several
  // has to go through sqlite3_exec, as the migrations do.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    return rc;
  }
  // Steps to the end even when the rows are of no interest, so that the statement completes.
  // `first` is filled only while it is empty: a caller that reuses its string has to clear it.
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    if (first != nullptr && first->empty()) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The header's first bytes, read without opening the file for writing; false when the file
// is shorter or says something else.
bool has_sqlite_header(const std::filesystem::path& path) {
  // O_NONBLOCK keeps a FIFO at this path from holding the program up until a writer appears, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  char header[16] = {};
  const ssize_t got = ::read(fd, header, sizeof header);
  ::close(fd);
  return got == static_cast<ssize_t>(sizeof header) &&
         std::string_view(header, sizeof header) == kSqliteMagic;
}

// Suffixes that SQLite adds to the database's full file name. side_files() and remove_created()
// match their entries by position in this array.
constexpr std::array<const char*, 3> kSideFiles = {"-wal", "-shm", "-journal"};

// Which of the database's side files are there.
std::array<bool, kSideFiles.size()> side_files(const std::filesystem::path& path) {
  std::array<bool, kSideFiles.size()> there{};
  std::error_code ignored;
  for (std::size_t i = 0; i < kSideFiles.size(); ++i) {
    there[i] = std::filesystem::exists(path.string() + kSideFiles[i], ignored);
  }
  return there;
}

// Takes away what this run made of a database it could not use: the side files SQLite made,
// and the database itself when this run created it.
void remove_created(const std::filesystem::path& path, bool created,
                    const std::array<bool, kSideFiles.size()>& side_files_before) {
  std::error_code ignored;
  for (std::size_t i = 0; i < kSideFiles.size(); ++i) {
    // A side file that was there before may hold commits that have not reached the database yet,
    // so only those that appeared since side_files() looked are removed.
    if (!side_files_before[i]) {
      std::filesystem::remove(path.string() + kSideFiles[i], ignored);
    }
  }
  if (created) {
    std::filesystem::remove(path, ignored);
  }
}

// Reads the whole answer table in the order it was written. A failure is left in `rc`, and the
// rows read before it are still returned.
std::vector<RecordedAnswer> load_answers(sqlite3* db, int& rc) {
  std::vector<RecordedAnswer> answers;
  static constexpr std::string_view kSelect =
      "SELECT quando, fuso_min, exercicio, questao, caractere, tecla, resultado, reacao_ms, "
      "velocidade, tonalidade FROM resposta ORDER BY id";
  sqlite3_stmt* statement = nullptr;
  rc =
      sqlite3_prepare_v2(db, kSelect.data(), static_cast<int>(kSelect.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    return answers;
  }
  auto text = [statement](int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
  };
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    RecordedAnswer& a = answers.emplace_back();
    a.when.unix_ms = sqlite3_column_int64(statement, 0);
    a.when.utc_offset_minutes = sqlite3_column_int(statement, 1);
    a.exercise = sqlite3_column_int(statement, 2);
    a.question = sqlite3_column_int(statement, 3);
    a.character = text(4);
    a.key = text(5);
    // 0 is right, 1 is wrong, and every other number is taken as ignored.
    const int result = sqlite3_column_int(statement, 6);
    a.result =
        result == 0 ? Judgement::kRight : (result == 1 ? Judgement::kWrong : Judgement::kIgnored);
    // sqlite3_column_int gives 0 for NULL, which would look like an instant reaction; without a
    // stored time the field is left unset.
    if (sqlite3_column_type(statement, 7) != SQLITE_NULL) {
      a.reaction_ms = sqlite3_column_int(statement, 7);
    }
    a.speed_wpm = sqlite3_column_int(statement, 8);
    a.pitch_hz = sqlite3_column_int(statement, 9);
  }
  sqlite3_finalize(statement);
  if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  return answers;
}

// The summary tables, read whole: a few rows per character, one per exercise.
ProgressSummary load_summary(sqlite3* db, int& rc) {
  ProgressSummary summary;
  // Runs one query and hands its rows to `row`. The queries share `rc`: once one fails the later
  // ones return at once, so the caller sees the first failure.
  auto each = [&](std::string_view sql, const std::function<void(sqlite3_stmt*)>& row) {
    if (rc != SQLITE_OK) {
      return;
    }
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    // Inside the body `rc` is SQLITE_ROW, so it is set back to SQLITE_OK for the loop test to pass
    // again. Two rows give ROW, ROW, DONE, and DONE then counts as success.
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      row(statement);
      rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
    // Also reached when the prepare failed: the statement is then null, which sqlite3_finalize
    // accepts.
    sqlite3_finalize(statement);
  };
  auto text = [](sqlite3_stmt* statement, int column) {
    const unsigned char* value = sqlite3_column_text(statement, column);
    return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
  };
  rc = SQLITE_OK;
  each(
      "SELECT exercicio, contadas, certas, ultima, ultima_fuso_min FROM exercicio "
      "WHERE contadas > 0 ORDER BY id",
      [&](sqlite3_stmt* s) {
        summary.exercises.push_back(ExerciseSummary{
            sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
            WallTime{sqlite3_column_int64(s, 3), sqlite3_column_int(s, 4)}});
        // The total comes from the exercises' own counts, without reading the answer table: two
        // exercises with 25 and 10 counted answers give 35.
        summary.answers += sqlite3_column_int(s, 1);
      });
  each("SELECT caractere, respostas, certas, recentes FROM resumo_caractere", [&](sqlite3_stmt* s) {
    // The reaction query below fills the same entry, found by its character, so the two can run in
    // either order.
    CharacterSummary& character = summary.characters[text(s, 0)];
    character.answers = sqlite3_column_int(s, 1);
    character.right = sqlite3_column_int(s, 2);
    character.recent = text(s, 3);
  });
  each("SELECT caractere, balde, vezes FROM reacao", [&](sqlite3_stmt* s) {
    summary.characters[text(s, 0)].reactions[sqlite3_column_int(s, 1)] = sqlite3_column_int(s, 2);
  });
  each("SELECT caractere, tecla, vezes FROM confusao", [&](sqlite3_stmt* s) {
    summary.confusions[{text(s, 0), text(s, 1)}] = sqlite3_column_int(s, 2);
  });
  return summary;
}

// Brings a database of ours to this release's schema and mode, or says why not. Reads first
// and writes only once the file is known to be ours.
std::string prepare(sqlite3* db) {
  std::string version_text;
  int rc = run(db, "PRAGMA user_version", &version_text);
  if (rc != SQLITE_OK) {
    return why(db, rc);
  }
  const int version = std::atoi(version_text.c_str());
  // Comes before the other checks because the tables of a later schema are unknown here, and
  // writing rows of this shape into them could spoil them.
  if (version > SqliteProgressStore::kSchemaVersion) {
    return "o arquivo é de um Tavorin mais novo.";
  }
  std::string check;
  // The 1 ends the check at the first problem found; an intact database answers with the single
  // row "ok".
  rc = run(db, "PRAGMA quick_check(1)", &check);
  if (rc != SQLITE_OK) {
    return why(db, rc);
  }
  if (check != "ok") {
    return "o banco de dados está danificado.";
  }
  std::string tables;
  rc = run(db, "SELECT count(*) FROM sqlite_schema", &tables);
  if (rc != SQLITE_OK) {
    return why(db, rc);
  }
  // Version 0 is reported both by a new file and by another program's database that never set
  // user_version; the number of schema entries tells them apart. An empty file gives "0" and goes
  // on, while a foreign file with one table gives "1" and is refused.
  if (version == 0 && tables != "0") {
    return "o arquivo é um banco de dados de outro programa.";
  }
  // A lock held by another program shows here, before anything is written: this takes the
  // write lock and gives it back, leaving the file as it is.
  rc = run(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    return why(db, rc);
  }
  run(db, "ROLLBACK");

  std::string mode;
  // WAL mode is stored in the file itself, so a database already switched by an earlier run
  // answers "wal" and is not switched again.
  rc = run(db, "PRAGMA journal_mode", &mode);
  if (rc == SQLITE_OK && mode != "wal") {
    // run() fills only an empty string: without this the old mode, "delete" for instance, would
    // stay in `mode` and the check below would refuse a database that did switch.
    mode.clear();
    rc = run(db, "PRAGMA journal_mode=WAL", &mode);
  }
  if (rc != SQLITE_OK) {
    return why(db, rc);
  }
  if (mode != "wal") {
    return "o modo WAL não pôde ser ligado.";
  }
  // In WAL mode a commit that only reaches the system (not yet the platter) cannot leave the
  // database damaged, whatever happens to the process.
  run(db, "PRAGMA synchronous=NORMAL");
  if (version < SqliteProgressStore::kSchemaVersion) {
    // The steps and the new user_version share this transaction: a failure part-way leaves the old
    // tables with their old number, and the next run starts again from the same step. The loop
    // does not start if the lock was not obtained.
    rc = run(db, "BEGIN IMMEDIATE");
    for (int step = version; rc == SQLITE_OK && step < SqliteProgressStore::kSchemaVersion;
         ++step) {
      // A step holds several statements, which sqlite3_exec runs one after another. It needs a
      // terminated C string, which a string_view does not promise, hence the copy.
      rc = sqlite3_exec(db, std::string(kMigrations[static_cast<std::size_t>(step)]).c_str(),
                        nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      rc = run(db, "PRAGMA user_version=" + std::to_string(SqliteProgressStore::kSchemaVersion));
    }
    if (rc == SQLITE_OK) {
      rc = run(db, "COMMIT");
    }
    if (rc != SQLITE_OK) {
      const std::string reason = why(db, rc);
      run(db, "ROLLBACK");
      return reason;
    }
  }
  return {};
}

}  // namespace

std::filesystem::path SqliteProgressStore::default_path() {
  std::filesystem::path folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    folder = std::filesystem::path(data) / "tavorin";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    folder = std::filesystem::path(home) / ".local" / "share" / "tavorin";
  } else {
    return {};
  }
  return folder / "progresso.sqlite3";
}

// Goes from checks that leave an existing file alone to those that need SQLite: the kind of file,
// its header, the permissions, then the connection, prepare() and the summary. From the connection
// on, a failure is collected in `reason`, so that a single place closes the database and clears
// up.
Opened<SqliteProgressStore> SqliteProgressStore::open(const std::filesystem::path& path) {
  using Result = Opened<SqliteProgressStore>;
  // The same reason for the student and, with the file named, for the log.
  const auto failed = [&path](const std::string& reason) {
    return Result::failed(reason, path.string() + ": " + reason);
  };
  if (path.empty()) {
    return failed("nenhuma pasta para o arquivo (sem HOME).");
  }
  struct stat status {};
  bool exists = false;
  if (::stat(path.c_str(), &status) == 0) {
    exists = true;
    if (S_ISDIR(status.st_mode)) {
      return failed("há uma pasta no lugar do arquivo.");
    }
    if (!S_ISREG(status.st_mode)) {
      return failed("o arquivo não é um arquivo comum.");
    }
    // A file of zero bytes passes, since SQLite takes it for an empty database; prepare() then
    // gives it the schema.
    if (status.st_size > 0 && !has_sqlite_header(path)) {
      return failed("o arquivo não é um banco de dados SQLite.");
    }
  } else if (errno != ENOENT) {
    // Only ENOENT means that there is no file yet. Another error, such as a folder that may not be
    // searched, says nothing about the file, so nothing is created.
    return failed(std::string("o arquivo não abriu: ") + std::strerror(errno));
  } else {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      return failed("a pasta do arquivo não pôde ser criada.");
    }
  }
  if (exists && ::access(path.c_str(), W_OK) != 0) {
    return failed("o arquivo é somente leitura.");
  }
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // Writing to the file is not enough: SQLite makes its journal, -wal and -shm files beside it.
  if (::access(folder.c_str(), W_OK) != 0) {
    return failed("a pasta do arquivo é somente leitura.");
  }

  // Has to be taken before SQLite opens the file, or the side files made by this run would count
  // as older ones and be left behind.
  const auto side_files_before = side_files(path);
  sqlite3* db = nullptr;
  // SQLITE_OPEN_CREATE is given only when stat() found nothing, so a file that disappears in
  // between leads to an error and not to an empty database in its place.
  const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  std::string reason;
  if (rc != SQLITE_OK) {
    reason = why(db, rc);
  } else {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    // SQLite may fall back to a read-only connection when it cannot open the file for writing, and
    // still report success.
    if (sqlite3_db_readonly(db, "main") == 1) {
      reason = "o arquivo é somente leitura.";
    } else {
      reason = prepare(db);
    }
  }
  ProgressSummary summary;
  if (reason.empty()) {
    summary = load_summary(db, rc);
    if (rc != SQLITE_OK) {
      reason = why(db, rc);
    }
  }
  // `reason` was built while the connection was open, since its message belongs to it. The close
  // comes before the removal so that SQLite has let go of the files by then.
  if (!reason.empty()) {
    sqlite3_close_v2(db);
    remove_created(path, !exists, side_files_before);
    return failed(reason);
  }
  // From here on the waiting is done by the writer thread, so a write may wait longer for a lock
  // than opening did.
  sqlite3_busy_timeout(db, kWriteBusyMs);
  std::unique_ptr<SqliteProgressStore> store(new SqliteProgressStore(db));
  // The writer thread is already running, but it uses the queue, its flags and the connection, not
  // summary_, so this needs no lock.
  store->summary_ = std::move(summary);
  return Result(std::move(store));
}

SqliteProgressStore::SqliteProgressStore(sqlite3* db) : db_(db) {
  // Started in the body and not in the initialiser list: by now every member exists, the mutex and
  // the queue that write_loop() uses at once among them.
  writer_ = std::thread([this] { write_loop(); });
}

// Ends only when the queue is written out, since write_loop() returns on stopping_ only once the
// queue is empty. The connection is closed after the join because the thread uses it until then.
SqliteProgressStore::~SqliteProgressStore() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
  sqlite3_close_v2(db_);
}

// Waits for the queued exercises first, so that the list includes those just recorded, save any
// whose write failed. If the read fails, the rows obtained so far are returned and the reason goes
// to the log.
std::vector<RecordedAnswer> SqliteProgressStore::answers() const {
  flush();
  // The writer is idle once flushed and only this thread records: the connection is free.
  const std::lock_guard lock(mutex_);
  int rc = SQLITE_OK;
  std::vector<RecordedAnswer> answers = load_answers(db_, rc);
  if (rc != SQLITE_OK) {
    std::fprintf(stderr, "tavorin: progress not read: %s\n", why(db_, rc).c_str());
  }
  return answers;
}

// Returns without waiting for the disk. The summary counts the exercise at once, and keeps
// counting it in this run even if the write fails later.
void SqliteProgressStore::record(const RecordedExercise& exercise) {
  summary_.add(exercise);
  {
    const std::lock_guard lock(mutex_);
    queue_.push_back(exercise);
  }
  wake_.notify_all();
}

// An empty queue is not enough: the exercise being written has already left it, and writing_
// stands for that one. A failed write also ends the wait, so the return does not mean that
// everything was stored.
void SqliteProgressStore::flush() const {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

// Counts exercises, not answers: a transaction that fails adds 1 however many answers it held.
int SqliteProgressStore::failed_writes() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

// Holds the lock except while writing. After stopping_ is set it goes on through the rest of the
// queue: with three exercises left it writes all three, then finds the queue empty and returns.
void SqliteProgressStore::write_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) {
      return;  // stopping, with everything written
    }
    const RecordedExercise next = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so flush() cannot find the queue empty and writing_
    // still false while this exercise is on its way to the disk.
    writing_ = true;
    // Without the lock, record() can queue more while the disk or another program's lock holds
    // this write up.
    lock.unlock();
    const bool ok = write(next);
    lock.lock();
    writing_ = false;
    // A failed exercise is not put back in the queue; it is only counted.
    failed_ += ok ? 0 : 1;
    written_.notify_all();
  }
}

// One answer into the summary tables, by increments, so that two Tavorins writing in turn both
// count.
int SqliteProgressStore::summarise(const RecordedAnswer& a) {
  // The first answer for a character inserts its row, and later ones add to it. `recentes` gains
  // one letter and keeps its last 20: with 20 stored, the new one makes 21 and the oldest is
  // dropped, while a shorter text is kept whole.
  static constexpr std::string_view kCharacter =
      "INSERT INTO resumo_caractere VALUES (?1, 1, ?2, ?3) ON CONFLICT (caractere) DO UPDATE SET "
      "respostas = respostas + 1, certas = certas + excluded.certas, "
      "recentes = substr(recentes || excluded.recentes, -20)";
  static constexpr std::string_view kReaction =
      "INSERT INTO reacao VALUES (?1, ?2, 1) ON CONFLICT (caractere, balde) DO UPDATE SET "
      "vezes = vezes + 1";
  static constexpr std::string_view kConfusion =
      "INSERT INTO confusao VALUES (?1, ?2, 1) ON CONFLICT (caractere, tecla) DO UPDATE SET "
      "vezes = vezes + 1";
  const bool right = a.result == Judgement::kRight;
  const char outcome[2] = {ProgressSummary::outcome_letter(a.result), '\0'};
  auto step = [this](std::string_view sql, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc == SQLITE_OK) {
      bind(statement);
      rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    }
    sqlite3_finalize(statement);
    return rc;
  };
  int rc = step(kCharacter, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 1, a.character.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 2, right ? 1 : 0);
    sqlite3_bind_text(s, 3, outcome, -1, SQLITE_TRANSIENT);
  });
  // Only right answers with a known time count towards reactions; a wrong answer goes to the
  // confusions below, and an ignored one adds to the character's row alone.
  if (rc == SQLITE_OK && right && a.reaction_ms) {
    rc = step(kReaction, [&](sqlite3_stmt* s) {
      sqlite3_bind_text(s, 1, a.character.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(s, 2, ProgressSummary::reaction_bucket(*a.reaction_ms));
    });
  }
  if (rc == SQLITE_OK && a.result == Judgement::kWrong) {
    rc = step(kConfusion, [&](sqlite3_stmt* s) {
      sqlite3_bind_text(s, 1, a.character.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, a.key.c_str(), -1, SQLITE_TRANSIENT);
    });
  }
  return rc;
}

// Stores one exercise whole or not at all. Each stage runs only while `rc` is SQLITE_OK, so the
// first failure skips the rest, down to the rollback at the end.
bool SqliteProgressStore::write(const RecordedExercise& exercise) {
  static constexpr std::string_view kRun =
      "INSERT INTO exercicio (inicio, fim, fuso_min, exercicio, contadas, certas_pct, "
      "erradas_pct, ignoradas_pct, veredicto, interrompido, certas, ultima, ultima_fuso_min) "
      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
  static constexpr std::string_view kAnswer =
      "INSERT INTO resposta (exercicio_id, quando, fuso_min, exercicio, questao, caractere, "
      "tecla, resultado, reacao_ms, velocidade, tonalidade) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
  sqlite3_stmt* run_statement = nullptr;
  sqlite3_stmt* answer_statement = nullptr;
  // Takes the write lock at the start, so waiting for another Tavorin happens here, up to
  // kWriteBusyMs, and not part-way through the inserts.
  int rc = run(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, kRun.data(), static_cast<int>(kRun.size()), &run_statement,
                            nullptr);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, kAnswer.data(), static_cast<int>(kAnswer.size()),
                            &answer_statement, nullptr);
  }
  if (rc == SQLITE_OK) {
    sqlite3_bind_int64(run_statement, 1, exercise.start.unix_ms);
    sqlite3_bind_int64(run_statement, 2, exercise.end.unix_ms);
    sqlite3_bind_int(run_statement, 3, exercise.start.utc_offset_minutes);
    sqlite3_bind_int(run_statement, 4, exercise.exercise);
    sqlite3_bind_int(run_statement, 5, exercise.counted);
    sqlite3_bind_int(run_statement, 6, exercise.right_percent);
    sqlite3_bind_int(run_statement, 7, exercise.wrong_percent);
    sqlite3_bind_int(run_statement, 8, exercise.ignored_percent);
    sqlite3_bind_text(run_statement, 9, exercise.verdict.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(run_statement, 10, exercise.stopped_early ? 1 : 0);
    int right = 0;
    for (const RecordedAnswer& a : exercise.answers) {
      right += a.result == Judgement::kRight ? 1 : 0;
    }
    // The time of the last answer, or the end of the exercise when there were none, so that the
    // column, which is NOT NULL, has a value either way.
    const WallTime last = exercise.answers.empty() ? exercise.end : exercise.answers.back().when;
    sqlite3_bind_int(run_statement, 11, right);
    sqlite3_bind_int64(run_statement, 12, last.unix_ms);
    sqlite3_bind_int(run_statement, 13, last.utc_offset_minutes);
    rc = sqlite3_step(run_statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
  }
  // Kept before the loop because each row put into `resposta` changes what
  // sqlite3_last_insert_rowid returns; asked for later, it would name an answer and not the
  // exercise.
  const sqlite3_int64 run_id = sqlite3_last_insert_rowid(db_);
  for (std::size_t i = 0; rc == SQLITE_OK && i < exercise.answers.size(); ++i) {
    const RecordedAnswer& a = exercise.answers[i];
    // A statement must be reset before it can run again with new values. The reset keeps the old
    // bindings, so every parameter is bound afresh for each answer.
    sqlite3_reset(answer_statement);
    sqlite3_bind_int64(answer_statement, 1, run_id);
    sqlite3_bind_int64(answer_statement, 2, a.when.unix_ms);
    sqlite3_bind_int(answer_statement, 3, a.when.utc_offset_minutes);
    sqlite3_bind_int(answer_statement, 4, a.exercise);
    sqlite3_bind_int(answer_statement, 5, a.question);
    sqlite3_bind_text(answer_statement, 6, a.character.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(answer_statement, 7, a.key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(answer_statement, 8, static_cast<int>(a.result));
    if (a.reaction_ms) {
      sqlite3_bind_int(answer_statement, 9, *a.reaction_ms);
    } else {
      // Leaving the parameter alone would store the previous answer's reaction time: after one of
      // 420 ms, an answer without a time would also get 420.
      sqlite3_bind_null(answer_statement, 9);
    }
    sqlite3_bind_int(answer_statement, 10, a.speed_wpm);
    sqlite3_bind_int(answer_statement, 11, a.pitch_hz);
    rc = sqlite3_step(answer_statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    if (rc == SQLITE_OK) {
      // Inside the same transaction as the answer's own row, so the summary tables and the answers
      // cannot drift apart if a later insert fails.
      rc = summarise(a);
    }
  }
  // Either statement may still be null here, when BEGIN or a prepare failed; finalizing null does
  // nothing.
  sqlite3_finalize(run_statement);
  sqlite3_finalize(answer_statement);
  if (rc == SQLITE_OK) {
    rc = run(db_, "COMMIT");
  }
  if (rc != SQLITE_OK) {
    // Into the log: the start lines are long gone.
    std::fprintf(stderr, "tavorin: progress not recorded: %s\n", why(db_, rc).c_str());
    // A failed COMMIT can leave the transaction open, and the next exercise's BEGIN would then
    // fail too. If BEGIN itself failed there is nothing to roll back, and the error from this is
    // ignored.
    run(db_, "ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace tavorin
