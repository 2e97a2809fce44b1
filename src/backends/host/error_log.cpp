#include "backends/host/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/cp850.h"

namespace tavorin {
namespace {

// An open descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = -1;
  }
  int fd_;
};

// The folder the state folders hang from, as the student's environment names it (a link there
// is the student's own choice), and the folders below it that lead to the log's.
struct StatePlace {
  const char* base = nullptr;
  std::vector<const char*> folders;
};

StatePlace state_place() {
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
    return {state, {"tavorin"}};
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return {home, {".local", "state", "tavorin"}};
  }
  return {};
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens `name` in the folder `parent`, making it 0700 (whatever the umask) where it is missing.
// A link there is refused: O_NOFOLLOW makes the open fail on it.
Descriptor open_folder(int parent, const char* name) {
  Descriptor folder(::openat(parent, name, kFolderFlags));
  if (!folder.valid() && errno == ENOENT) {
    if (::mkdirat(parent, name, 0700) == 0) {
      folder = Descriptor(::openat(parent, name, kFolderFlags));
      // mkdirat() took the umask off; the folders of a student's state are the student's alone.
      if (folder.valid()) {
        ::fchmod(folder.get(), 0700);
      }
    } else if (errno == EEXIST) {  // made meanwhile by another run
      folder = Descriptor(::openat(parent, name, kFolderFlags));
    }
  }
  return folder;
}

// Makes the base where it is missing, as the folders above it lead (the student named it), each
// folder made 0700.
void make_base(const char* base) {
  const std::string path = base;
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string folder = path.substr(0, end);
    if (::mkdir(folder.c_str(), 0700) == 0) {
      ::chmod(folder.c_str(), 0700);
    }
    if (end == std::string::npos) {
      return;
    }
  }
}

// The log's folder, down from the base one folder at a time so that no link below the base is
// followed, and only when it belongs to the student: nobody else may put a file or a link in
// our log's place.
Descriptor open_log_folder(const StatePlace& place) {
  Descriptor folder(::open(place.base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid() && errno == ENOENT) {
    make_base(place.base);
    folder = Descriptor(::open(place.base, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  for (const char* name : place.folders) {
    if (!folder.valid()) {
      return folder;
    }
    folder = open_folder(folder.get(), name);
  }
  struct stat status {};
  if (!folder.valid() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid()) {
    return Descriptor();
  }
  return folder;
}

// Opens the log for appending, or gives -1. Never through a link: the log is ours, written
// with the student's rights. Non-blocking, because opening a FIFO for writing otherwise waits
// for a reader; and only a regular file is taken, so that nothing can hold the program up (a
// FIFO's reader, a device) or fill something that is not a log.
Descriptor open_log(int folder) {
  Descriptor log(::openat(
      folder, "tavorin.log",
      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!log.valid()) {
    return log;
  }
  struct stat status {};
  const int flags = ::fcntl(log.get(), F_GETFL);
  if (::fstat(log.get(), &status) != 0 || !S_ISREG(status.st_mode) || flags < 0 ||
      ::fcntl(log.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Descriptor();
  }
  return log;
}

// Where there is no log, what libraries print is dropped rather than painted over the screen.
void discard_stderr() {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
}

// `text` cut to `width` bytes by taking out its middle, which "..." stands for: both the start
// of a long path and its end (the file's name) stay readable.
std::string shorten_in_the_middle(const std::string& text, std::size_t width) {
  constexpr std::string_view kEllipsis = "...";
  if (text.size() <= width) {
    return text;
  }
  const std::size_t kept = width - kEllipsis.size();
  const std::size_t head = kept / 2;
  const std::size_t tail = kept - head;
  return text.substr(0, head) + std::string(kEllipsis) + text.substr(text.size() - tail);
}

}  // namespace

ErrorLog redirect_stderr_to_log() {
  const StatePlace place = state_place();
  if (place.base == nullptr) {
    discard_stderr();
    return {};
  }
  const Descriptor folder = open_log_folder(place);
  const Descriptor log = folder.valid() ? open_log(folder.get()) : Descriptor();
  if (!log.valid() || ::dup2(log.get(), STDERR_FILENO) < 0) {
    discard_stderr();
    return {};
  }
  ErrorLog result;
  result.path = place.base;
  for (const char* name : place.folders) {
    result.path += '/';
    result.path += name;
  }
  result.path += "/tavorin.log";
  const std::time_t now = std::time(nullptr);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  char line[64] = {};
  const int length = std::snprintf(line, sizeof line, "--- tavorin started %s\n", stamp);
  result.written = length > 0 && ::write(STDERR_FILENO, line, static_cast<std::size_t>(length)) ==
                                     static_cast<ssize_t>(length);
  return result;
}

std::vector<std::string> start_notices(bool sound, const ErrorLog& log) {
  std::vector<std::string> lines;
  if (!sound) {
    lines.emplace_back("Sem som: nenhum dispositivo de áudio abriu."_cp);
  }
  // What went to the log since it opened (the sound's reason among it) must have reached it.
  const bool log_written = log.written && std::ferror(stderr) == 0;
  if (log.path.empty()) {
    lines.emplace_back("Sem registro de erros: nenhum arquivo de registro abriu."_cp);
  } else if (!log_written) {
    lines.emplace_back("Sem registro de erros: o arquivo de registro não pôde ser escrito."_cp);
  } else if (!sound) {
    lines.push_back(shorten_in_the_middle(std::string("Detalhes em "_cp) + utf8_to_cp850(log.path),
                                          kStartNoticeWidth));
  }
  return lines;
}

}  // namespace tavorin
