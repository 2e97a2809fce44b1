#include "console/file_services.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace tavorin {

bool file_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

DiskFile::DiskFile(const std::filesystem::path& path) {
  if (!file_exists(path)) {
    return;
  }
  stream_.open(path, std::ios::binary | std::ios::in);
  if (!stream_.is_open()) {
    return;
  }
  stream_.seekg(0, std::ios::end);
  const std::streamoff end = stream_.tellg();
  size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  stream_.seekg(0, std::ios::beg);
}

void DiskFile::close() {
  stream_.close();
}

std::size_t DiskFile::read(std::span<std::uint8_t> buffer) {
  if (!stream_.is_open() || buffer.empty()) {
    return 0;
  }
  stream_.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize got = stream_.gcount();
  // A short read sets eof and fail; clear them so that a later seek works.
  stream_.clear();
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void DiskFile::seek(std::uint64_t offset) {
  if (stream_.is_open()) {
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(std::min(offset, size_)), std::ios::beg);
  }
}

void DiskFile::seek_from_start(std::uint64_t offset) {
  seek(offset);
}

void DiskFile::seek_from_end(std::uint64_t back) {
  seek(size_ - std::min(back, size_));
}

std::size_t MemoryFile::read(std::span<std::uint8_t> buffer) {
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
