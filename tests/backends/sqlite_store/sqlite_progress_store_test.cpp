// The progress store on real SQLite databases in temporary folders: what it keeps, and how
// it leaves alone every file it cannot use.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "backends/sqlite_store/sqlite_progress_store.h"

namespace tavorin {
namespace {

namespace fs = std::filesystem;

// Holds what one test writes to disk. The tests declare it before their stores, so it is destroyed
// after them and no store still has a file in the folder when it is removed.
class TempFolder {
 public:
  TempFolder() {
    // Not const, because mkdtemp writes the name it picks over the X's in this buffer.
    std::string pattern = (fs::temp_directory_path() / "tavorin-store-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    ::chmod(path_.c_str(), 0777);  // reachable by the unprivileged child of the read-only cases
  }
  ~TempFolder() {
    std::error_code ignored;
    // The read-only cases take write permission away, and without it an ordinary user could not
    // delete the entries. Permissions therefore come back first, from the top down: a subfolder is
    // opened up before the iterator steps into it.
    fs::permissions(path_, fs::perms::all, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
      fs::permissions(entry.path(), fs::perms::all, ignored);
    }
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a run whose answers go round in threes: right, ignored, wrong. With 30 answers that is 10
// of each. Answers come one second apart, so the last one falls exactly on the end of the run.
RecordedExercise exercise_of(int exercise, int answers, std::int64_t start_ms) {
  RecordedExercise run;
  run.exercise = exercise;
  run.start = WallTime{start_ms, -180};
  run.end = WallTime{start_ms + 1000 * answers, -180};
  for (int q = 1; q <= answers; ++q) {
    RecordedAnswer a;
    a.when = WallTime{start_ms + 1000 * q, -180};
    a.exercise = exercise;
    a.question = q;
    // Every third question asks for a two-byte UTF-8 character, so text beyond ASCII goes through
    // the store too.
    a.character = q % 3 == 0 ? "ç" : "a";
    a.key = q % 3 == 1 ? "a" : (q % 3 == 2 ? "" : "<Enter>");
    a.result =
        q % 3 == 1 ? Judgement::kRight : (q % 3 == 2 ? Judgement::kIgnored : Judgement::kWrong);
    // An ignored answer keeps the default reaction time. Of the others, even questions get a
    // negative one and odd ones a positive one: question 1 gives 351, question 3 gives 353,
    // questions 4 and 6 give -40.
    if (a.result != Judgement::kIgnored) {
      a.reaction_ms = q % 2 == 0 ? -40 : 350 + q;
    }
    a.speed_wpm = 12;
    a.pitch_hz = 700;
    run.answers.push_back(a);
  }
  run.counted = answers;
  run.verdict = "Tabela de Resultados";
  return run;
}

// A database made by SQLite itself through the store, with `runs` exercises of 30 answers.
void make_database(const fs::path& path, int runs) {
  Opened<SqliteProgressStore> store = SqliteProgressStore::open(path);
  // A failed ASSERT returns from this helper only; the calling test goes on.
  ASSERT_TRUE(store) << store.student_line();
  for (int i = 0; i < runs; ++i) {
    // Starts are 100 seconds apart and a run lasts 30, so the runs do not overlap in time.
    store->record(exercise_of(1, 30, 1'700'000'000'000 + i * 100'000));
  }
}

std::string pragma(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Without the create flag a missing file stays missing instead of becoming a new empty database.
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* statement = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    // Copied here because SQLite's text is valid only until the statement is stepped again or
    // finalized.
    value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Runs `body` in a child process and gives back what it wrote to the pipe.
std::string in_child(const std::function<std::string()>& body) {
  // The child is for changes a process cannot take back, such as giving up root or lowering a hard
  // limit. The pipe is the only way its answer returns.
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    return "pipe";
  }
  const pid_t child = ::fork();
  // The child leaves through _exit, so the destructors of objects copied by the fork, the test's
  // TempFolder among them, do not run there and delete the folder under the parent.
  if (child == 0) {
    ::close(pipe_fds[0]);
    const std::string said = body();
    (void)!::write(pipe_fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string said;
  char buffer[256];
  ssize_t got = 0;
  // The read gives 0 only when no write end is left open, which is why the parent closes its own
  // before this loop.
  while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

// The store is closed again on return, so a call leaves no hold on the file for the checks that
// follow.
std::string open_reason(const fs::path& path) {
  Opened<SqliteProgressStore> store = SqliteProgressStore::open(path);
  return store ? "opened" : store.student_line();
}

TEST(SqliteProgressStore, KeepsEveryAnswerAcrossRunsInOrder) {
  TempFolder folder;
  // The folder "sub" does not exist yet: opening the store has to create it.
  const fs::path path = folder.path() / "sub" / "progresso.sqlite3";
  const RecordedExercise first = exercise_of(1, 30, 1'700'000'000'000);
  const RecordedExercise second = exercise_of(1313, 7, 1'700'000'100'000);
  {
    // The inner scope destroys the store before the file is opened again, so what is read back
    // comes from the disk and not from memory.
    Opened<SqliteProgressStore> store = SqliteProgressStore::open(path);
    ASSERT_TRUE(store) << store.student_line();
    EXPECT_TRUE(store->answers().empty());
    store->record(first);
    store->record(second);
    EXPECT_EQ(store->summary().answers, 37);  // at once, before the writer has written
    EXPECT_EQ(store->answers().size(), 37u);
  }
  Opened<SqliteProgressStore> again = SqliteProgressStore::open(path);
  ASSERT_TRUE(again) << again.student_line();
  std::vector<RecordedAnswer> expected = first.answers;
  expected.insert(expected.end(), second.answers.begin(), second.answers.end());
  EXPECT_EQ(again->answers(), expected);
  // The summary read back is the one the answers make.
  ProgressSummary summary;
  summary.add(first);
  summary.add(second);
  EXPECT_EQ(again->summary(), summary);
  // "a" is asked 20 times in the first run and 5 in the second, 25 in all, but only 20 are
  // expected to be kept as recent.
  EXPECT_EQ(summary.characters.at("a").recent.size(), 20u);
  // The wrong answers are the questions divisible by 3: 10 among the first 30, and questions 3 and
  // 6 among the second 7.
  EXPECT_EQ(summary.confusions.at({"ç", "<Enter>"}), 10 + 2);
  // Destroys the store before the queries below look at the file through their own connection.
  again.take().reset();

  EXPECT_EQ(pragma(path, "PRAGMA user_version"), "1");
  EXPECT_EQ(pragma(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(pragma(path, "SELECT count(*) FROM exercicio"), "2");
  // Each row is the verdict followed by the interrupted flag, 0 for both runs; group_concat puts a
  // comma between rows.
  EXPECT_EQ(pragma(path, "SELECT group_concat(veredicto || interrompido) FROM exercicio"),
            "Tabela de Resultados0,Tabela de Resultados0");
  EXPECT_EQ(pragma(path, "PRAGMA integrity_check"), "ok");
}

TEST(SqliteProgressStore, AnEmptyFileOrAnEmptyDatabaseIsBroughtToTheSchema) {
  TempFolder folder;
  const fs::path empty_file = folder.path() / "empty";
  // SQLite takes a file of zero bytes for an empty database.
  write_bytes(empty_file, "");
  const fs::path empty_database = folder.path() / "v0.sqlite3";
  sqlite3* db = nullptr;
  sqlite3_open(empty_database.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version=0; VACUUM;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  for (const fs::path& path : {empty_file, empty_database}) {
    {
      Opened<SqliteProgressStore> store = SqliteProgressStore::open(path);
      ASSERT_TRUE(store) << path << ": " << store.student_line();
      store->record(exercise_of(2, 3, 1'700'000'000'000));
    }
    EXPECT_EQ(pragma(path, "PRAGMA user_version"), "1") << path;
    // All three answers become rows, the ignored second one included.
    EXPECT_EQ(pragma(path, "SELECT count(*) FROM resposta"), "3") << path;
  }
}

TEST(SqliteProgressStore, TwoAtOnceBothRecord) {
  TempFolder folder;
  const fs::path path = folder.path() / "progresso.sqlite3";
  {
    Opened<SqliteProgressStore> one = SqliteProgressStore::open(path);
    Opened<SqliteProgressStore> two = SqliteProgressStore::open(path);
    ASSERT_TRUE(one) << one.student_line();
    ASSERT_TRUE(two) << two.student_line();
    // The two stores take turns, and each run has its own start, one millisecond after the last,
    // so none can pass for another.
    for (int i = 0; i < 20; ++i) {
      one->record(exercise_of(1, 30, 1'700'000'000'000 + i));
      two->record(exercise_of(2, 30, 1'800'000'000'000 + i));
    }
    // Flushed first, so that the counts of failed writes below cover everything recorded.
    one->flush();
    two->flush();
    EXPECT_EQ(one->failed_writes(), 0);
    EXPECT_EQ(two->failed_writes(), 0);
  }
  // 2 stores x 20 runs x 30 answers.
  EXPECT_EQ(pragma(path, "SELECT count(*) FROM resposta"), "1200");
  // Both counted in the summary, in the order they were written.
  Opened<SqliteProgressStore> reopened = SqliteProgressStore::open(path);
  ASSERT_TRUE(reopened) << reopened.student_line();
  ProgressSummary from_answers;
  // Rebuilt from the stored answers alone, this must equal the summary kept by the store; an
  // update by one store that overwrote the other's would show here.
  from_answers.add_answers(reopened->answers());
  EXPECT_EQ(reopened->summary(), from_answers);
  EXPECT_EQ(reopened->summary().exercises.size(), 40u);
}

struct BadCase {
  const char* name;
  // Makes the bad file at `path`; the store then opens (in a child, when `as_nobody` or
  // `file_size_limit` says so) and must fail with `reason`.
  std::function<void(const fs::path& path)> make;
  // Compared word for word with the line shown to the student; left empty, any failure to open
  // would do.
  std::string reason;
  // Root passes over permission bits, so the read-only cases mean something only for an ordinary
  // user.
  bool as_nobody = false;
  rlim_t file_size_limit = RLIM_INFINITY;
};

void corrupt_middle(const fs::path& path) {
  std::string bytes = file_bytes(path);
  // Starts at byte 4196 and stops before 12288. The first 4196 bytes, with SQLite's 100-byte
  // header, stay whole, so the file still looks like a database and the damage has to be found
  // further in.
  for (std::size_t i = 4096 + 100; i < bytes.size() && i < 4096 * 3; ++i) {
    // The cast keeps the low byte, so the value changes with the position: at 4196, 4196 * 7 is
    // 0x72BC, and the byte written is 0x19.
    bytes[i] = static_cast<char>(0xA5 ^ (i * 7));
  }
  write_bytes(path, bytes);
}

TEST(SqliteProgressStore, EveryBadFileIsLeftAsItWasWithTheReason) {
  const std::vector<BadCase> cases = {
      {"not SQLite", [](const fs::path& p) { write_bytes(p, "quando,exercicio\r\n1,2\r\n"); },
       "o arquivo não é um banco de dados SQLite."},
      {"corrupt",
       [](const fs::path& p) {
         make_database(p, 20);
         corrupt_middle(p);
       },
       "o banco de dados está danificado."},
      {"truncated",
       [](const fs::path& p) {
         make_database(p, 20);
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       "o banco de dados está danificado."},
      {"a header alone",
       [](const fs::path& p) {
         make_database(p, 1);
         // Cuts inside SQLite's header, which is 100 bytes long.
         fs::resize_file(p, 50);
       },
       "o banco de dados está danificado."},
      {"newer schema",
       [](const fs::path& p) {
         make_database(p, 1);
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // One above the version the store itself writes.
         sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "o arquivo é de um Tavorin mais novo."},
      {"another program's database",
       [](const fs::path& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // The version stays 0, as in the empty database that the store accepts; only the foreign
         // table tells the two apart.
         sqlite3_exec(db, "CREATE TABLE contatos (nome TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "o arquivo é um banco de dados de outro programa."},
      {"read-only file",
       [](const fs::path& p) {
         make_database(p, 1);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "o arquivo é somente leitura.", true},
      {"read-only folder",
       [](const fs::path& p) {
         make_database(p, 1);
         ::chmod(p.c_str(), 0666);
         // The file itself is writable to all, so the folder is the only obstacle: it can be
         // listed and entered, but no side file can be created in it.
         fs::permissions(p.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                              fs::perms::others_read | fs::perms::others_exec);
       },
       "a pasta do arquivo é somente leitura.", true},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
       "o arquivo não é um arquivo comum."},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       "há uma pasta no lugar do arquivo."},
      {"full disk, new file", [](const fs::path&) {}, "o disco recusou a escrita (cheio?).", false,
       2048},
      {"full disk, existing file", [](const fs::path& p) { make_database(p, 1); },
       "o disco recusou a escrita (cheio?).", false, 1024},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    TempFolder folder;
    const fs::path path = folder.path() / "tavorin" / "progresso.sqlite3";
    fs::create_directories(path.parent_path());
    ::chmod(path.parent_path().c_str(), 0777);
    bad.make(path);
    // symlink_status looks without opening. Opening the FIFO to read would block with no writer,
    // so bytes are compared for regular files only.
    const bool existed = fs::exists(fs::symlink_status(path));
    const bool regular = fs::is_regular_file(fs::symlink_status(path));
    const std::string before = regular ? file_bytes(path) : "";
    const std::vector<fs::path> files_before = {fs::directory_iterator(path.parent_path()), {}};

    std::string reason;
    if (bad.as_nobody || bad.file_size_limit != RLIM_INFINITY) {
      reason = in_child([&] {
        // The group goes first: once the user is no longer root, setgid would be refused. An
        // ordinary user skips this, since permission bits already bind it. The text returned on
        // failure matches no expected reason, so the case fails.
        if (bad.as_nobody && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
          return std::string("setuid");
        }
        // With SIGXFSZ ignored, a write past the limit fails with an error, as on a full disk,
        // instead of killing the child.
        if (bad.file_size_limit != RLIM_INFINITY) {
          ::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{bad.file_size_limit, bad.file_size_limit};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        return open_reason(path);
      });
    } else {
      reason = open_reason(path);
    }
    EXPECT_NE(reason, "opened");
    if (!bad.reason.empty()) {
      EXPECT_EQ(reason, bad.reason);
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), existed);
    if (regular) {
      EXPECT_TRUE(file_bytes(path) == before) << "the file changed";
    }
    // Counting entries catches a journal or other side file that a failed open did not remove.
    const std::vector<fs::path> files_after = {fs::directory_iterator(path.parent_path()), {}};
    EXPECT_EQ(files_after.size(), files_before.size()) << "side files left behind";
  }
}

TEST(SqliteProgressStore, ADatabaseHeldByAnotherProgramIsLeftAlone) {
  TempFolder folder;
  const fs::path path = folder.path() / "progresso.sqlite3";
  make_database(path, 2);
  const std::string before = file_bytes(path);

  // Another process holds the write lock until told to let go.
  int go[2];
  // Two pipes keep the processes in step: "held" tells the test that the lock is taken, "go" tells
  // the child to release it.
  int held[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(held), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    // Opened after the fork, because an SQLite connection must not be carried into a child
    // process.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    (void)!::write(held[1], "h", 1);
    char c;
    (void)!::read(go[0], &c, 1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::_exit(0);
  }
  char c;
  // Blocks until the child has run its BEGIN; opening earlier could find the file free.
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  EXPECT_EQ(open_reason(path), "o arquivo está em uso por outro programa.");
  (void)!::write(go[1], "g", 1);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(file_bytes(path) == before);
  EXPECT_EQ(open_reason(path), "opened");  // once let go, it is ours again
}

// A process killed at any moment of its writing leaves a database that reads whole.
TEST(SqliteProgressStore, KilledWhileWritingNeverDamagesTheDatabase) {
  TempFolder folder;
  const fs::path path = folder.path() / "progresso.sqlite3";
  make_database(path, 1);
  // The kill comes later each round, from 2 ms after the ready byte to 33.2 ms in the last, to
  // strike at different points of the writing. The database is kept between rounds, so each one
  // starts from what the last kill left.
  for (int round = 0; round < 25; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
      Opened<SqliteProgressStore> store = SqliteProgressStore::open(path);
      (void)!::write(ready[1], "r", 1);
      // Once the store is open this loop has no end; only the kill stops it.
      for (int i = 0; store; ++i) {
        store->record(exercise_of(1313, 250, 1'700'000'000'000 + i * 1000));
        // Waits for each run to be written before recording the next, so the writing goes on one
        // exercise at a time.
        store->flush();
      }
      ::_exit(1);
    }
    char c;
    // The delay is counted from here, after the open, so that it is spent on recording.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::usleep(static_cast<useconds_t>(2000 + round * 1300));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // The writer has been reaped by now and its locks are gone. This connection is the first to
    // read the file after the kill, so SQLite's own recovery runs here.
    ASSERT_EQ(pragma(path, "PRAGMA integrity_check"), "ok") << "round " << round;
    const std::string answers = pragma(path, "SELECT count(*) FROM resposta");
    // Whole exercises only: the first one's 30 answers, then runs of 250.
    EXPECT_EQ((std::stoi(answers) - 30) % 250, 0) << answers;
  }
  // The store's own checks on opening must also accept the file after all the kills.
  EXPECT_EQ(open_reason(path), "opened");
}

}  // namespace
}  // namespace tavorin
