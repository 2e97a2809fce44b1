// The program against a sound server of the test's own that stops answering (frozen with
// SIGSTOP, as a hung server or a stalled Bluetooth sink is) or that starts only after the
// program: seen in a pseudo-terminal, as a student would. Skipped where pulseaudio cannot run.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/private_sound_server.h"
#include "support/pty_session.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;
using Key = PtySession::Key;
using Seconds = std::chrono::duration<double>;

constexpr std::string_view kNoSound = "Sem som: nenhum dispositivo de áudio abriu.";

// How soon one SIGTERM must end the program. Under AddressSanitizer its leak check at exit
// alone takes a couple of tenths of a second.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kStopWithin = 600ms;
#else
constexpr auto kStopWithin = 100ms;
#endif

class SoundServerE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    state_dir_ = std::filesystem::temp_directory_path() /
                 ("tavorin-sound-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(state_dir_);
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::remove_all(state_dir_);
  }

  void start_program() {
    PtySession::Options options;
    options.command = {TAVORIN_PROGRAM};
    options.environment = server_.environment();
    options.environment.emplace_back("XDG_STATE_HOME", state_dir_.string());
    session_ = PtySession::spawn(options);
  }

  PtySession& session() { return *session_; }

  // From the start to lesson 2's menu, at speed 12.
  void open_lesson_two() {
    ASSERT_TRUE(session().wait_for_text("Configuraçäo!", 10s)) << session().screen_text();
    session().send("1500");
    ASSERT_TRUE(session().wait_for_text("Qual velocidade desejada", 5s));
    session().send("12");
    ASSERT_TRUE(session().wait_for_text("Letras:  A E I O U T M", 5s));
    session().send("2");
    ASSERT_TRUE(session().wait_for_text("2º Aula", 5s)) << session().screen_text();
  }

  // Starts a training of one repetition of each character from the lesson's menu.
  void start_training() {
    session().press(Key::kEnter);
    ASSERT_TRUE(session().wait_for_text("Quantas vezes deseja que se repita?", 5s));
    session().send("1\r");
    ASSERT_TRUE(session().wait_for_text("Letra", 5s)) << session().screen_text();
  }

  // Waits for a training under way to end (its letter window gone); its length from `started`.
  Seconds training_ends(std::chrono::steady_clock::time_point started) {
    const bool ended = session().wait_until(
        [&] { return session().screen_text().find("Letra") == std::string::npos; }, 20s);
    EXPECT_TRUE(ended) << session().screen_text();
    return std::chrono::steady_clock::now() - started;
  }

  std::string log_text() const {
    std::ifstream file(state_dir_ / "tavorin" / "tavorin.log");
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // One SIGTERM: the program ends at once with 128 + 15 and gives the terminal back.
  void one_sigterm_ends_it() {
    const auto sent = std::chrono::steady_clock::now();
    ::kill(session().pid(), SIGTERM);
    const std::optional<int> status = session().wait_exit(2s);
    const auto took = std::chrono::steady_clock::now() - sent;
    ASSERT_TRUE(status.has_value()) << "one SIGTERM did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 143) << log_text();
    EXPECT_LT(took, kStopWithin) << Seconds(took).count() << " s";
    EXPECT_FALSE(session().alternate_screen());
  }

  PrivateSoundServer server_;
  std::filesystem::path state_dir_;
  std::unique_ptr<PtySession> session_;
};

// With the server frozen in the middle of a tone the training goes on silently at the pace it
// had with sound, the next training starts although the device cannot open, and one SIGTERM
// ends the program.
TEST_F(SoundServerE2e, AFrozenServerHoldsNothing) {
  std::string why;
  if (!server_.start(why)) {
    GTEST_SKIP() << "no private sound server: " << why;
  }
  start_program();
  ASSERT_NO_FATAL_FAILURE(open_lesson_two());

  // The first stream of a sink that has been idle may wait for the sink's next block (up to
  // two seconds for PulseAudio's null sink): the pace is measured on the second training.
  ASSERT_NO_FATAL_FAILURE(start_training());
  training_ends(std::chrono::steady_clock::now());
  auto started = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(start_training());
  const Seconds with_sound = training_ends(started);

  started = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(start_training());
  session().pump_for(400ms);  // B's first dash is sounding
  server_.freeze();
  const Seconds frozen = training_ends(started);
  EXPECT_NEAR(frozen.count(), with_sound.count(), 0.3) << log_text();
  EXPECT_NE(log_text().find("stopped taking samples"), std::string::npos) << log_text();

  ASSERT_NO_FATAL_FAILURE(start_training());
  session().pump_for(600ms);
  EXPECT_NE(session().screen_text().find("Letra"), std::string::npos) << session().screen_text();
  one_sigterm_ends_it();
}

// A server that starts after the program (the race at login): the first training is silent,
// the second sounds, and the log says that sound came back.
TEST_F(SoundServerE2e, ALateServerIsUsedByTheNextTraining) {
  start_program();
  ASSERT_TRUE(session().wait_for_text(kNoSound, 10s)) << session().screen_text();
  ASSERT_NO_FATAL_FAILURE(open_lesson_two());
  ASSERT_NO_FATAL_FAILURE(start_training());
  training_ends(std::chrono::steady_clock::now());

  std::string why;
  if (!server_.start(why)) {
    GTEST_SKIP() << "no private sound server: " << why;
  }
  ASSERT_NO_FATAL_FAILURE(start_training());
  EXPECT_TRUE(session().wait_until([&] { return server_.streams() > 0; }, 3s))
      << "no stream on the server during the second training";
  training_ends(std::chrono::steady_clock::now());
  EXPECT_NE(log_text().find("sound is back"), std::string::npos) << log_text();
  one_sigterm_ends_it();
}

}  // namespace
}  // namespace tavorin::testing
