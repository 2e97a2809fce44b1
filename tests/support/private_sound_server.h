#pragma once
// Debian's PulseAudio as a process of a test's own: a null sink, anonymous access through a
// socket in a private folder, nothing of the machine's own sound. It can be started late, frozen
// with SIGSTOP (it then stays connected and answers nothing, as a hung server does) and thawed.

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tavorin::testing {

class PrivateSoundServer {
 public:
  PrivateSoundServer() {
    char folder[] = "/tmp/tavorin-test-pulse-XXXXXX";
    if (mkdtemp(folder) != nullptr) {
      folder_ = folder;
    }
  }
  ~PrivateSoundServer() {
    stop();
    if (!folder_.empty()) {
      std::filesystem::remove_all(folder_);
    }
  }
  PrivateSoundServer(const PrivateSoundServer&) = delete;
  PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

  // What a client of this server needs in its environment, also before the server runs.
  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"XDG_RUNTIME_DIR", folder_},
            {"PULSE_SERVER", "unix:" + folder_ + "/native"},
            {"SDL_AUDIODRIVER", "pulseaudio"}};
  }

  // Starts the server and waits until it answers; false with `why` where it cannot run here.
  bool start(std::string& why) {
    if (folder_.empty()) {
      why = "no temporary folder";
      return false;
    }
    const std::vector<std::string> arguments = {
        "pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--use-pid-file=no",
        "--disable-shm=yes",
        "--log-target=file:" + folder_ + "/log",
        "-L",
        "module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native",
        "-L",
        "module-null-sink sink_name=tavorin_test rate=48000 channels=1 format=float32le"};
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment_strings = {"HOME=" + folder_,
                                                    "XDG_RUNTIME_DIR=" + folder_};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
          entry.rfind("PULSE_", 0) != 0) {
        environment_strings.push_back(entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& e : environment_strings) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = -1;
      why = "pulseaudio cannot be started here";
      return false;
    }
    for (int i = 0; i < 100; ++i) {
      if (answers()) {
        return true;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why = "pulseaudio does not run here (see its log)";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why = "pulseaudio did not answer";
    stop();
    return false;
  }

  void freeze() const { kill(pid_, SIGSTOP); }
  void thaw() const { kill(pid_, SIGCONT); }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  // The number of streams playing into the server, or -1 when it does not answer.
  int streams() const { return count_lines("sink-inputs"); }

 private:
  bool answers() const { return count_lines("sinks") > 0; }

  int count_lines(const char* what) const {
    const std::string command = "PULSE_SERVER=unix:" + folder_ +
                                "/native timeout 2 pactl list short " + what + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return -1;
    }
    int lines = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      ++lines;
    }
    return pclose(pipe) == 0 ? lines : -1;
  }

  std::string folder_;
  pid_t pid_ = -1;
};

}  // namespace tavorin::testing
