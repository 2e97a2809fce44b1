/*
 * Points standard error at an append-only log in the user's state directory, so whatever is
 * written to descriptor 2 afterwards lands there. The caller gets the log's path, or an empty
 * string when no directory is known or a step fails.
 */
#include "platform/host/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tavorin {
namespace {

std::filesystem::path state_directory() {
  // A relative value is passed over like an unset one, because it would make the log's place
  // depend on the working directory.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return std::filesystem::path(state) / "tavorin";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::filesystem::path(home) / ".local" / "state" / "tavorin";
  }
  return {};
}

}  // namespace

std::string redirect_stderr_to_log() {
  const std::filesystem::path directory = state_directory();
  if (directory.empty()) {
    return {};
  }
  std::error_code error;
  // The error is not examined: if the directory is missing after this, the open below fails and
  // reports it.
  std::filesystem::create_directories(directory, error);
  const std::filesystem::path log = directory / "tavorin.log";
  // Never through a link: the log is ours, written with the student's rights.
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    return {};
  }
  if (::dup2(fd, STDERR_FILENO) < 0) {
    ::close(fd);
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
