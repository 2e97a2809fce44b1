// The program's log as a student meets it: a log path that is not a regular file, and no log at
// all, seen in a pseudo-terminal through libvterm.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

constexpr std::string_view kNoLog = "Sem registro de erros: nenhum arquivo de registro abriu.";
constexpr std::string_view kNoSound = "Sem som: nenhum dispositivo de áudio abriu.";
constexpr std::string_view kUnwritten =
    "Sem registro de erros: o arquivo de registro não pôde ser escrito.";

std::filesystem::perms permissions(const std::filesystem::path& path) {
  return std::filesystem::symlink_status(path).permissions();
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TavorinLog : public ::testing::Test {
 protected:
  void SetUp() override {
    state_dir_ = std::filesystem::temp_directory_path() /
                 ("tavorin-log-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(state_dir_ / "tavorin");
  }
  void TearDown() override { std::filesystem::remove_all(state_dir_); }

  std::unique_ptr<PtySession> start(std::vector<std::pair<std::string, std::string>> environment) {
    PtySession::Options options;
    options.command = {TAVORIN_PROGRAM};
    options.environment = std::move(environment);
    return PtySession::spawn(options);
  }

  std::filesystem::path state_dir_;
};

// A FIFO at the log's path has no reader: opening it as an ordinary file would wait for ever.
TEST_F(TavorinLog, AFifoAtTheLogPathIsNotTakenAndDoesNotHoldTheStartUp) {
  ASSERT_EQ(::mkfifo((state_dir_ / "tavorin" / "tavorin.log").c_str(), 0600), 0);
  auto session = start({{"SDL_AUDIODRIVER", "dummy"}, {"XDG_STATE_HOME", state_dir_.string()}});
  ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
  EXPECT_EQ(session->row_text(7).substr(10, kNoLog.size()), kNoLog) << session->screen_text();
}

// Without a log, what the libraries print must not reach the screen (here the program's own
// line about the sound driver that did not open); the start lines say there is no log.
TEST_F(TavorinLog, WithoutALogLibraryMessagesAreDroppedAndTheStartLinesSaySo) {
  const std::vector<std::pair<std::string, std::string>> no_log_places[] = {
      {{"HOME", ""}, {"XDG_STATE_HOME", ""}},
      {{"XDG_STATE_HOME", "/proc/tavorin-no-such-folder"}},
  };
  for (const auto& place : no_log_places) {
    auto environment = place;
    environment.emplace_back("SDL_AUDIODRIVER", "no-such-driver");
    auto session = start(environment);
    ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
    session->pump_for(std::chrono::milliseconds(200));
    const std::string screen = session->screen_text();
    EXPECT_EQ(screen.find("tavorin:"), std::string::npos) << screen;
    EXPECT_EQ(session->row_text(1).substr(10, 7), "Tavorin") << screen;
    EXPECT_NE(session->row_text(7).find(kNoSound), std::string::npos) << screen;
    EXPECT_EQ(session->row_text(8).substr(10, kNoLog.size()), kNoLog) << screen;
  }
}

// The folders the program makes for its log are the student's alone, whatever the umask.
TEST_F(TavorinLog, TheFoldersItMakesAreTheStudentsAlone) {
  const std::filesystem::path home = state_dir_ / "home";
  const std::filesystem::path state = state_dir_ / "state";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(state);
  std::filesystem::remove_all(state_dir_ / "tavorin");
  struct Case {
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::filesystem::path> made;
  };
  const Case cases[] = {
      {{{"HOME", home.string()}, {"XDG_STATE_HOME", ""}},
       {home / ".local", home / ".local" / "state", home / ".local" / "state" / "tavorin"}},
      {{{"XDG_STATE_HOME", (state / "new").string()}}, {state / "new", state / "new" / "tavorin"}},
  };
  for (const Case& c : cases) {
    auto environment = c.environment;
    environment.emplace_back("SDL_AUDIODRIVER", "dummy");
    const mode_t umask_before = ::umask(0);
    auto session = start(environment);
    ::umask(umask_before);
    ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
    for (const std::filesystem::path& folder : c.made) {
      EXPECT_EQ(permissions(folder), std::filesystem::perms::owner_all) << folder;
    }
    EXPECT_EQ(permissions(c.made.back() / "tavorin.log"),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_NE(file_text(c.made.back() / "tavorin.log").find("--- tavorin started"),
              std::string::npos);
  }
}

// The log goes only into a folder of the student's that is no link: through a link (the log's
// own folder, or one on the way to it) or into somebody else's folder, another user could aim
// the student's writes at the student's files. The start lines then say there is no log.
TEST_F(TavorinLog, ALinkOrAStrangersFolderOnTheWayIsNotTaken) {
  const std::filesystem::path elsewhere = state_dir_ / "elsewhere";
  const std::filesystem::path home = state_dir_ / "home";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::create_directories(home / ".local");
  std::filesystem::remove_all(state_dir_ / "tavorin");
  struct Case {
    const char* name;
    std::function<bool()> prepare;  // false when this machine cannot make the case
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const Case cases[] = {
      {"the log's folder is a link",
       [&] {
         std::filesystem::create_directory_symlink(elsewhere, state_dir_ / "tavorin");
         return true;
       },
       {{"XDG_STATE_HOME", state_dir_.string()}}},
      {"a folder on the way is a link",
       [&] {
         std::filesystem::create_directory_symlink(elsewhere, home / ".local" / "state");
         return true;
       },
       {{"HOME", home.string()}, {"XDG_STATE_HOME", ""}}},
      {"the log's folder belongs to another user",
       [&] {
         std::filesystem::remove(state_dir_ / "tavorin");
         std::filesystem::create_directory(state_dir_ / "tavorin");
         const uid_t other = ::geteuid() == 0 ? 65534 : 0;
         return ::chown((state_dir_ / "tavorin").c_str(), other, static_cast<gid_t>(-1)) == 0;
       },
       {{"XDG_STATE_HOME", state_dir_.string()}}},
  };
  for (const Case& c : cases) {
    if (!c.prepare()) {
      std::cout << "skipped (cannot give a folder away here): " << c.name << "\n";
      continue;
    }
    auto environment = c.environment;
    environment.emplace_back("SDL_AUDIODRIVER", "dummy");
    auto session = start(environment);
    ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << c.name << "\n"
                                                         << session->screen_text();
    EXPECT_EQ(session->row_text(7).substr(10, kNoLog.size()), kNoLog) << c.name << "\n"
                                                                      << session->screen_text();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.name;
    EXPECT_FALSE(std::filesystem::exists(state_dir_ / "tavorin" / "tavorin.log")) << c.name;
  }
}

// A full disk: the log opens but takes nothing, so the start line must not send the student to
// it. The disk is a small tmpfs filled up, mounted in a namespace of the test's own.
TEST_F(TavorinLog, OnAFullDiskTheStartLineSaysTheLogCouldNotBeWritten) {
  const std::filesystem::path disk = state_dir_ / "disk";
  std::filesystem::create_directories(disk);
  constexpr const char* kFillAndRun =
      "mount -t tmpfs -o size=64k tmpfs \"$1\" 2>/dev/null || exit 77; "
      "mkdir -m 700 \"$1/tavorin\" && "
      "{ head -c 1048576 /dev/zero > \"$1/filler\"; true; } 2>/dev/null && "
      "XDG_STATE_HOME=\"$1\" exec \"$2\"";
  PtySession::Options options;
  options.command = {
      "/usr/bin/unshare", "--map-root-user", "--mount", "/bin/sh", "-c", kFillAndRun, "sh",
      disk.string(),      TAVORIN_PROGRAM};
  options.environment = {{"SDL_AUDIODRIVER", "no-such-driver"}};
  auto session = PtySession::spawn(options);
  if (!session->wait_for_text("Configuraçäo!")) {
    const std::optional<int> status = session->wait_exit();
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 77) {
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    FAIL() << session->screen_text();
  }
  EXPECT_EQ(session->row_text(7).substr(10, kNoSound.size()), kNoSound) << session->screen_text();
  EXPECT_EQ(session->row_text(8).substr(10, kUnwritten.size()), kUnwritten)
      << session->screen_text();
}

// A long path to the log is shortened in its middle, so that both where it starts and the
// file's name show.
TEST_F(TavorinLog, ALongLogPathIsShortenedInTheMiddle) {
  const std::filesystem::path deep =
      state_dir_ / "uma-pasta-de-nome-bem-comprido-para-o-registro" / "e-mais-uma-dentro-dela";
  std::filesystem::create_directories(deep);
  auto session = start({{"SDL_AUDIODRIVER", "no-such-driver"}, {"XDG_STATE_HOME", deep.string()}});
  ASSERT_TRUE(session->wait_for_text("Configuraçäo!")) << session->screen_text();
  const std::string line = session->row_text(8).substr(10, 70);
  const std::string start = "Detalhes em " + state_dir_.string().substr(0, 10);
  EXPECT_EQ(line.substr(0, start.size()), start) << session->screen_text();
  EXPECT_NE(line.find("..."), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 20), "/tavorin/tavorin.log") << line;
  EXPECT_NE(file_text(deep / "tavorin" / "tavorin.log").find("no sound"), std::string::npos);
}

}  // namespace
}  // namespace tavorin::testing
