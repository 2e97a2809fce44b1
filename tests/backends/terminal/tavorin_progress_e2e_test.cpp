// The progress kept by the real program in a pseudo-terminal: a stop request in the middle of
// an exercise still keeps the answers given, and a progress file it cannot use is named on a
// start line, left exactly as it was, while the lessons run.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backends/sqlite_store/sqlite_progress_store.h"
#include "support/command_output.h"
#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

using tavorin::SqliteProgressStore;

namespace fs = std::filesystem;

// Binary mode and a whole-file read let two results be compared byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own temporary data folder. start() and csv() both pass it to the program, so
// csv() exports what the session before it stored.
class TavorinProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavorin-progress-e2e-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given, so pattern must be a writable
    // string. data_ takes its own copy of the resulting path.
    data_ = ::mkdtemp(pattern.data());
    // Tests put things at database() before the program first runs, so the parent folder has to
    // exist already.
    fs::create_directories(data_ / "tavorin");
  }
  void TearDown() override { fs::remove_all(data_); }

  fs::path database() const { return data_ / "tavorin" / "progresso.sqlite3"; }

  std::unique_ptr<PtySession> start() {
    PtySession::Options options;
    options.command = {TAVORIN_PROGRAM};
    options.environment = {{"SDL_AUDIODRIVER", "dummy"},
                           {"XDG_DATA_HOME", data_.string()},
                           {"XDG_STATE_HOME", data_.string()}};
    return PtySession::spawn(options);
  }

  std::string csv() {
    // The single quotes keep a temporary path with spaces in one piece. TAVORIN_PROGRAM expands to
    // a string literal and joins its neighbours at compile time.
    const std::string command =
        "XDG_DATA_HOME='" + data_.string() + "' " TAVORIN_PROGRAM " --progresso=csv";
    return command_output(command);
  }

  // From the tone question to lesson 1's exercise, waiting for its first question.
  static void open_lesson_one_exercise(PtySession& session) {
    // Each key goes out only once the screen that takes it is showing. ASSERT_* returns from the
    // function on failure, so this helper must stay void.
    ASSERT_TRUE(session.wait_for_text("Configuraçäo!")) << session.screen_text();
    session.send("\r");
    ASSERT_TRUE(session.wait_for_text("Qual velocidade")) << session.screen_text();
    session.send("08");
    ASSERT_TRUE(session.wait_for_text("Letras:  A E I O U T M")) << session.screen_text();
    session.send("1");
    ASSERT_TRUE(session.wait_for_text("Exercicios")) << session.screen_text();
    session.send("E");
    ASSERT_TRUE(session.wait_for_text("Que letra é esta ?", 5s)) << session.screen_text();
  }

  // Answers one question and waits for its feedback word in big letters.
  static bool answer(PtySession& session, std::string_view key) {
    session.send(key);
    // Any block character on row 12 counts as feedback. One left from the previous answer would
    // end this wait at once, so callers let the row clear before answering again.
    return session.wait_until([&] { return session.row_text(12).find("█") != std::string::npos; },
                              5s);
  }

  static void expect_ended_by_sigterm(PtySession& session) {
    const std::optional<int> status = session.wait_exit(5s);
    ASSERT_TRUE(status.has_value()) << "still running";
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    // SIGTERM is 15, so the expected status is 143, from an ordinary exit and not a death by
    // signal.
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  }

  fs::path data_;
};

// Counts CR LF pairs, so the heading is a row too, and a last line without its ending is not
// counted: "a\r\nb\r\n" gives 2.
std::size_t rows_of(const std::string& csv) {
  std::size_t rows = 0;
  for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2)) {
    ++rows;
  }
  return rows;
}

// answer() returns as soon as the fifth feedback word appears, which is what places the signal
// inside that pause.
TEST_F(TavorinProgress, StoppedByASignalAfterFiveAnswersKeepsTheFive) {
  auto session = start();
  open_lesson_one_exercise(*session);
  for (int question = 1; question <= 5; ++question) {
    // Before the first question there is no feedback to wait out.
    if (question > 1) {
      // The pause after the last feedback word ends, the next character sounds.
      ASSERT_TRUE(session->wait_until(
          [&] { return session->row_text(12).find("█") == std::string::npos; }, 5s));
    }
    ASSERT_TRUE(answer(*session, "a")) << "question " << question << "\n" << session->screen_text();
  }
  // In the fifth answer's pause.
  ::kill(session->pid(), SIGTERM);
  expect_ended_by_sigterm(*session);
  const std::string out = csv();
  // The heading and five answers make six rows.
  EXPECT_EQ(rows_of(out), 1u + 5u) << out;
  // The commas on both sides keep 5 from matching inside 15 or 50.
  EXPECT_NE(out.find(",1,5,"), std::string::npos) << out;
  EXPECT_EQ(out.find(",1,6,"), std::string::npos) << out;
}

struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  std::string_view notice;
};

// Each case goes on through an answer, a confirmed exit and the results, so the run is tested well
// past the start line.
TEST_F(TavorinProgress, AFileItCannotUseIsNamedLeftAloneAndTheLessonsRun) {
  const std::vector<BadFile> cases = {
      {"not SQLite", [](const fs::path& p) { std::ofstream(p) << "uma lista de compras\n"; },
       "Sem registro de progresso: o arquivo não é um banco de dados SQLite."},
      {"newer schema",
       [](const fs::path& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE futuro (x); PRAGMA user_version=9",
                      nullptr, nullptr, nullptr);
         // Closing the last connection folds the write-ahead log into the main file, so the bytes
         // read later as before include the table and the version.
         sqlite3_close(db);
       },
       "Sem registro de progresso: o arquivo é de um Tavorin mais novo."},
      {"folder", [](const fs::path& p) { fs::create_directory(p); },
       "Sem registro de progresso: há uma pasta no lugar do arquivo."},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
       "Sem registro de progresso: o arquivo não é um arquivo comum."},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.name);
    // The cases share one path, so whatever the last one left, file or folder, must go first. A
    // missing path is no error here.
    fs::remove_all(database());
    bad.make(database());
    // Only regular files are read and compared: a folder has no bytes to read, and opening a FIFO
    // with no writer would block the test.
    const bool regular = fs::is_regular_file(fs::symlink_status(database()));
    const std::string before = regular ? file_bytes(database()) : "";
    {
      auto session = start();
      ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
      // The notice is looked for without a further wait, so it must be on screen by the time the
      // tone question is.
      const std::string screen = session->screen_text();
      EXPECT_NE(screen.find(bad.notice), std::string::npos) << screen;
      open_lesson_one_exercise(*session);
      ASSERT_TRUE(answer(*session, "a")) << session->screen_text();
      // Esc counts between characters, once the feedback's pause has passed.
      ASSERT_TRUE(session->wait_until(
          [&] { return session->row_text(12).find("█") == std::string::npos; }, 5s));
      session->send("\033");
      ASSERT_TRUE(session->wait_for_text("Sim", 5s)) << session->screen_text();
      session->send("S");
      ASSERT_TRUE(session->wait_for_text("Letras Certas", 5s)) << session->screen_text();
      ::kill(session->pid(), SIGTERM);
      expect_ended_by_sigterm(*session);
    }
    // The program has exited by now, so a write made while stopping would show as well.
    if (regular) {
      // Comparing with == inside EXPECT_TRUE keeps raw file bytes out of the failure message.
      EXPECT_TRUE(file_bytes(database()) == before) << "the file changed";
    }
  }
}

TEST_F(TavorinProgress, ADatabaseHeldByAnotherProgramIsNamedAndLeftAlone) {
  // The result is dropped at the end of this statement, before the holder opens its own
  // connection.
  ASSERT_TRUE(SqliteProgressStore::open(database()));
  // Another program holds the write lock of this database of ours throughout.
  sqlite3* holder = nullptr;
  sqlite3_open(database().c_str(), &holder);
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first read or write.
  sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  const std::string before = file_bytes(database());
  auto session = start();
  ASSERT_TRUE(session->wait_for_text(
      "Sem registro de progresso: o arquivo está em uso por outro programa.", 8s))
      << session->screen_text();
  EXPECT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
  session->send("\r");
  ASSERT_TRUE(session->wait_for_text("Qual velocidade")) << session->screen_text();
  ::kill(session->pid(), SIGTERM);
  expect_ended_by_sigterm(*session);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(file_bytes(database()) == before);
}

}  // namespace
}  // namespace tavorin::testing
