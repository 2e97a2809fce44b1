#include "backends/host/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tavorin {
namespace {

std::filesystem::path state_directory() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::filesystem::path(state) / "tavorin";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "state" / "tavorin";
  }
  return {};
}

// Opens the log for appending, or gives -1. Never through a link: the log is ours, written
// with the student's rights. Non-blocking, because opening a FIFO for writing otherwise waits
// for a reader; and only a regular file is taken, so that nothing can hold the program up (a
// FIFO's reader, a device) or fill something that is not a log.
int open_log(const std::filesystem::path& log) {
  const int fd =
      ::open(log.c_str(),
             O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    return -1;
  }
  struct stat status {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Where there is no log, what libraries print is dropped rather than painted over the screen.
void discard_stderr() {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
}

}  // namespace

std::string redirect_stderr_to_log() {
  const std::filesystem::path directory = state_directory();
  if (directory.empty()) {
    discard_stderr();
    return {};
  }
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  const std::filesystem::path log = directory / "tavorin.log";
  const int fd = open_log(log);
  if (fd < 0) {
    discard_stderr();
    return {};
  }
  if (::dup2(fd, STDERR_FILENO) < 0) {
    ::close(fd);
    discard_stderr();
    return {};
  }
  ::close(fd);
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  dprintf(STDERR_FILENO, "--- tavorin started %s\n", stamp);
  return log.string();
}

}  // namespace tavorin
