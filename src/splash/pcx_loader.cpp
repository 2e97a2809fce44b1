#include "splash/pcx_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "splash/graphics_drivers.h"

namespace tavorin {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kHeaderPaletteOffset = 16;
constexpr std::size_t kHeaderPaletteBytes = 48;
constexpr std::size_t kTrailingPaletteBytes = 768;

// The most image data a picture of each kind can need: its decoded bytes (320 per scan line)
// with every byte written as a run of one, two bytes each. The decoders stop at the end of
// video memory, so nothing a file holds past this can reach the screen; reading no further
// keeps a huge file from taking the memory or the time of its size.
constexpr std::uint64_t kLineBytes = 320;
constexpr std::uint64_t kMostImageData256 = 2 * kLineBytes * 200;
constexpr std::uint64_t kMostImageDataVga16 = 2 * kLineBytes * 480;
constexpr std::uint64_t kMostImageDataEga16 = 2 * kLineBytes * 350;

enum class Kind { kVga256, kVga16, kEga16, kUnknown };

Kind kind_of(const std::array<std::uint8_t, kHeaderBytes>& header) {
  const int bits_per_pixel = header[3];
  const int x_max = header[8] | header[9] << 8;
  const int y_max = header[10] | header[11] << 8;
  if (bits_per_pixel == 8 && x_max == 319 && y_max == 199) {
    return Kind::kVga256;
  }
  if (bits_per_pixel == 1 && x_max == 639 && y_max == 479) {
    return Kind::kVga16;
  }
  if (bits_per_pixel == 1 && x_max == 639 && y_max == 349) {
    return Kind::kEga16;
  }
  return Kind::kUnknown;
}

// Reads up to `length` bytes, but never more than `most`, from offset 128; the buffer holds
// what the file gave.
std::vector<std::uint8_t> read_image_data(ReadableFile& file, std::uint64_t length,
                                          std::uint64_t most) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min(length, most)));
  file.seek_from_start(kHeaderBytes);
  data.resize(file.read(data));
  return data;
}

}  // namespace

int FASTPCX(VideoAdapter& video, const std::filesystem::path& file) {
  DiskFile disk(file);
  if (!disk.is_open()) {
    return pcx_result::kNotOpened;
  }
  return load_pcx(video, disk);
}

int load_pcx(VideoAdapter& video, ReadableFile& file) {
  std::array<std::uint8_t, kHeaderBytes> header;
  header.fill(' ');
  file.seek_from_start(0);
  file.read(header);
  if (header[0] != 10) {
    return pcx_result::kNotPcx;
  }
  const Kind kind = kind_of(header);
  if (kind == Kind::kUnknown) {
    return pcx_result::kUnknownKind;
  }
  const std::uint64_t size = file.size();
  const std::uint64_t after_header = size > kHeaderBytes ? size - kHeaderBytes : 0;

  if (kind == Kind::kVga256) {
    std::array<std::uint8_t, kTrailingPaletteBytes> palette{};
    file.seek_from_end(kTrailingPaletteBytes);
    file.read(palette);
    const std::uint64_t length =
        after_header > kTrailingPaletteBytes ? after_header - kTrailingPaletteBytes : 0;
    VGA13MODE(video);
    SETVGAPAL(video, palette, 256);
    const std::vector<std::uint8_t> data = read_image_data(file, length, kMostImageData256);
    VGA13SHOW(video, data, data.size());
    return pcx_result::kShown;
  }

  std::array<std::uint8_t, kHeaderPaletteBytes> palette;
  std::copy_n(header.begin() + kHeaderPaletteOffset, kHeaderPaletteBytes, palette.begin());
  if (kind == Kind::kVga16) {
    VGA12INIT(video);
    SETVGAPAL(video, palette, 16);
    const std::vector<std::uint8_t> data = read_image_data(file, after_header, kMostImageDataVga16);
    VGA12SHOW(video, data, data.size());
  } else {
    EGA10INIT(video);
    SETEGAPAL(video, palette);
    const std::vector<std::uint8_t> data = read_image_data(file, after_header, kMostImageDataEga16);
    EGA10SHOW(video, data, data.size());
  }
  return pcx_result::kShown;
}

}  // namespace tavorin
