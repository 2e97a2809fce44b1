/*
 * Supplies the splash tests with their input files and PCX bytes. Tests read a fixture into memory
 * or start from pcx_header, alter or extend the bytes, then load them directly or write them under
 * a TempDir. The directory lasts only as long as that object.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tavorin::testing {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(TAVORIN_FIXTURES_DIR) / "splash" / name;
}

inline Bytes read_bytes(const std::filesystem::path& path) {
  // A file that does not open gives an empty vector, not an error.
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device entropy;
    // create_directories accepts a directory that already exists, so the two random numbers are
    // what keep tests apart.
    path_ = std::filesystem::temp_directory_path() /
            ("tavorin-splash-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error_code, a failed removal does not throw out of the destructor, which would end
    // the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A PCX header of the given kind fields, every other byte 0.
inline Bytes pcx_header(int bits_per_pixel, int x_max, int y_max) {
  Bytes h(128, 0);
  h[0] = 10;
  h[3] = static_cast<std::uint8_t>(bits_per_pixel);
  // Low byte first: x_max 639 (0x27F) is stored as 0x7F, 0x02.
  h[8] = static_cast<std::uint8_t>(x_max & 0xFF);
  h[9] = static_cast<std::uint8_t>(x_max >> 8);
  h[10] = static_cast<std::uint8_t>(y_max & 0xFF);
  h[11] = static_cast<std::uint8_t>(y_max >> 8);
  return h;
}

}  // namespace tavorin::testing
