// The program's log as a student meets it: a log path that is not a regular file, and no log at
// all, seen in a pseudo-terminal through libvterm.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

constexpr std::string_view kNoLog = "Sem registro de erros: nenhum arquivo de registro abriu.";
constexpr std::string_view kNoSound = "Sem som: nenhum dispositivo de áudio abriu.";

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

}  // namespace
}  // namespace tavorin::testing
