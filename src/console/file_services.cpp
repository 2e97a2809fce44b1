/*
 * Reads a regular file or a span of memory through one interface. Opening keeps a descriptor only
 * for a regular file and records its size, which bounds later seeks. After a failed open the
 * descriptor stays -1, so reads give 0 bytes and seeks do nothing; is_open() tells this from an
 * empty file.
 */
#include "console/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tavorin {

bool file_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

DiskFile::DiskFile(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come. The type is
  // checked on what was opened, not on the path, so that nothing swapped in between is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) {
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  fd_ = fd;
  size_ = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

DiskFile::~DiskFile() {
  close();
}

void DiskFile::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

// One system call may give fewer bytes than asked, so this repeats until the buffer is full, the
// end comes or an error other than an interrupting signal stops it. An error shows only as a short
// count.
std::size_t DiskFile::read(std::span<std::uint8_t> buffer) {
  std::size_t got = 0;
  while (fd_ >= 0 && got < buffer.size()) {
    const ssize_t n = ::read(fd_, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  return got;
}

void DiskFile::seek(std::uint64_t offset) {
  if (fd_ >= 0) {
    ::lseek(fd_, static_cast<off_t>(std::min(offset, size_)), SEEK_SET);
  }
}

void DiskFile::seek_from_start(std::uint64_t offset) {
  seek(offset);
}

void DiskFile::seek_from_end(std::uint64_t back) {
  // Limiting the distance first keeps the unsigned subtraction from wrapping: in 100 bytes, 130
  // back gives offset 0.
  seek(size_ - std::min(back, size_));
}

std::size_t MemoryFile::read(std::span<std::uint8_t> buffer) {
  // Reads and seeks keep position_ within the size, so this subtraction cannot wrap.
  const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
  if (count > 0) {
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
  }
  position_ += count;
  return count;
}

void MemoryFile::seek_from_start(std::uint64_t offset) {
  position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
}

void MemoryFile::seek_from_end(std::uint64_t back) {
  position_ =
      bytes_.size() - static_cast<std::size_t>(std::min<std::uint64_t>(back, bytes_.size()));
}

}  // namespace tavorin
