#pragma once
// File services of the console run-time: read-only access to a file, enough for a loader that
// reads a header, seeks to the end for a trailing table and reads the rest in one go.

#include <cstdint>
#include <filesystem>
#include <span>

namespace tavorin {

bool file_exists(const std::filesystem::path& path);

// A readable file. Reads past the end give what there is; a seek outside the file leaves the
// position at the nearest end, so no caller can read before the start.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;

  // Fills `buffer` from the current position; gives the number of bytes read.
  virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
  virtual void seek_from_start(std::uint64_t offset) = 0;
  // `back` bytes before the end.
  virtual void seek_from_end(std::uint64_t back) = 0;
  virtual std::uint64_t size() const = 0;
};

// A regular file on disk, opened read-only on construction and closed on destruction (or
// close()). Anything else at the path (a FIFO, a device, a directory) does not open, and
// opening never waits for a writer or a device.
class DiskFile final : public ReadableFile {
 public:
  explicit DiskFile(const std::filesystem::path& path);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  void close();

  std::size_t read(std::span<std::uint8_t> buffer) override;
  void seek_from_start(std::uint64_t offset) override;
  void seek_from_end(std::uint64_t back) override;
  std::uint64_t size() const override { return size_; }

 private:
  void seek(std::uint64_t offset);

  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Bytes in memory read as a file; the bytes must outlive it. For tests and fuzzing.
class MemoryFile final : public ReadableFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t read(std::span<std::uint8_t> buffer) override;
  void seek_from_start(std::uint64_t offset) override;
  void seek_from_end(std::uint64_t back) override;
  std::uint64_t size() const override { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace tavorin
