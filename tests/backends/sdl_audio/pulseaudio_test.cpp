// SDL's PulseAudio driver against a server of the test's own (a null sink in a private folder):
// the device opens and closes on it as on a student's desktop, and under LeakSanitizer what
// that driver keeps at its close is no leak of ours (tests/lsan.supp says which).

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavorin {
namespace {

// A PulseAudio server in a folder of its own, started as a daemon: the start returns once the
// server is ready, and the server goes with the object.
class PrivatePulseServer {
 public:
  PrivatePulseServer() {
    char folder[] = "/tmp/tavorin-pulse-test-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      return;
    }
    folder_ = folder;
    const std::string socket = folder_ + "/native";
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("HOME", folder_.c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
      ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1",
               "--use-pid-file=yes", "--log-target=file:/dev/null", "-L",
               ("module-native-protocol-unix auth-anonymous=1 socket=" + socket).c_str(), "-L",
               "module-null-sink sink_name=tavorin_test rate=48000 channels=1",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0) {
      std::ifstream pid_file(folder_ + "/pulse/pid");
      pid_file >> server_;
      address_ = "unix:" + socket;
    }
  }
  ~PrivatePulseServer() {
    if (server_ > 0) {
      ::kill(server_, SIGTERM);
    }
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  // The server's address for PULSE_SERVER, empty when it did not start.
  const std::string& address() const { return address_; }

 private:
  std::string folder_;
  std::string address_;
  pid_t server_ = -1;
};

void silence(void*, Uint8* stream, int length) {
  SDL_memset(stream, 0, static_cast<std::size_t>(length));
}

TEST(PulseAudio, TheDeviceOpensAndClosesOnAServerAgainAndAgain) {
  PrivatePulseServer server;
  if (server.address().empty()) {
    GTEST_SKIP() << "no PulseAudio server could be started here";
  }
  ::setenv("PULSE_SERVER", server.address().c_str(), 1);
  ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  for (int opening = 0; opening < 3; ++opening) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "pulseaudio");
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = silence;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    ASSERT_NE(device, 0u) << SDL_GetError();
    SDL_PauseAudioDevice(device, 0);
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
}  // namespace tavorin
