/*
 * Feeds palettes and run-length encoded pictures to a VideoAdapter. One decoder, decode_runs,
 * serves both kinds of show routine through a callback: the mode 13h one writes its bytes straight
 * to consecutive offsets, the planar one gathers lines and splits them over four planes. Nothing
 * is kept here between calls, and neither the palette nor the show routines check the mode, so the
 * caller enters it first.
 */
#include "splash/graphics_drivers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tavorin {
namespace {

constexpr std::size_t kLineBytes = 320;
constexpr std::size_t kPlaneLineBytes = 80;

// Bit 7 of the reported mode is masked off, so 0x93 counts as 13h and causes no second mode set.
void enter_mode(VideoAdapter& video, int mode) {
  if ((video.mode() & 0x7F) != mode) {
    video.set_mode(mode);
  }
}

// Calls `output(value, length, marker_was_last)` for each literal (length 1) and each run, in
// order, until `output` returns false or the counted bytes are used up.
template <typename Output>
void decode_runs(std::span<const std::uint8_t> data, std::size_t count, Output output) {
  const std::size_t end = std::min(count, data.size());
  std::size_t i = 0;
  while (i < end) {
    const std::uint8_t b = data[i++];
    if (b < 0xC0) {
      if (!output(b, std::size_t{1}, false)) {
        return;
      }
      continue;
    }
    const bool marker_was_last = i == end;
    // Tested against the data's size, not `end`, since the value may lie one byte past the counted
    // ones: count 1 over C3 41 still gives a run of three 41s.
    if (i >= data.size()) {
      return;
    }
    const std::uint8_t value = data[i++];
    // 0xC5 gives length 5; 0xC0 gives length 0, which uses up its value byte and outputs nothing.
    if (!output(value, static_cast<std::size_t>(b & 0x3F), marker_was_last)) {
      return;
    }
  }
}

void planar_show(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count) {
  std::array<std::uint8_t, kLineBytes> line{};
  std::size_t filled = 0;
  std::size_t y = 0;
  const auto draw_line = [&] {
    const std::size_t destination = y * kPlaneLineBytes;
    ++y;
    for (std::size_t p = 0; p < 4; ++p) {
      video.out_port(video_port::kSequencerIndex, kSequencerMapMask);
      // Masks 1, 2, 4, 8 pick one plane each; plane 1 takes line bytes 80-159.
      video.out_port(video_port::kSequencerData, static_cast<std::uint8_t>(1u << p));
      for (std::size_t i = 0; i < kPlaneLineBytes; ++i) {
        video.write_memory(destination + i, line[p * kPlaneLineBytes + i]);
      }
    }
    // The old bytes can stay, as a line is drawn only once all 320 are overwritten.
    filled = 0;
  };
  decode_runs(data, count, [&](std::uint8_t value, std::size_t length, bool marker_was_last) {
    if (marker_was_last) {
      // No end-of-line test follows this run and decoding ends with it: nothing it adds is
      // drawn.
      return false;
    }
    while (length > 0) {
      // With 310 bytes filled, a run of 20 puts 10 here, draws the line and starts the next with
      // 10.
      const std::size_t take = std::min(length, kLineBytes - filled);
      std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), take, value);
      filled += take;
      length -= take;
      if (filled == kLineBytes) {
        draw_line();
        if (y * kPlaneLineBytes >= VideoAdapter::kSegmentBytes) {
          return false;
        }
      }
    }
    return true;
  });
  video.present();
}

}  // namespace

void VGA13MODE(VideoAdapter& video) {
  enter_mode(video, video_mode::kVga320x200);
}
void VGA12INIT(VideoAdapter& video) {
  enter_mode(video, video_mode::kVga640x480);
}
void EGA10INIT(VideoAdapter& video) {
  enter_mode(video, video_mode::kEga640x350);
}
void TXTMODE(VideoAdapter& video) {
  video.set_mode(video_mode::kText80x25);
}

void SETVGAPAL(VideoAdapter& video, std::span<std::uint8_t> table, int n) {
  // Must come before the cast, which would turn a negative `n` into a huge count.
  if (n <= 0) {
    return;
  }
  const std::size_t colors =
      std::min({static_cast<std::size_t>(n), table.size() / 3, std::size_t{256}});
  std::vector<DacColor> block;
  block.reserve(colors);
  for (std::size_t i = 0; i < colors; ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      // 8-bit levels become the DAC's 6-bit ones, 255 giving 63. A second call on the same table
      // would shrink them again, to 15.
      table[3 * i + k] = static_cast<std::uint8_t>(table[3 * i + k] >> 2);
    }
    block.push_back(DacColor{table[3 * i], table[3 * i + 1], table[3 * i + 2]});
  }
  video.set_dac_block(0, block);
}

void SETEGAPAL(VideoAdapter& video, std::span<const std::uint8_t> table) {
  // The tables use separate bits (0x24, 0x12, 0x09), so the sum never carries: 255, 128, 0 gives
  // 0x24 + 0x02 + 0x00 = 0x26.
  static constexpr std::array<std::uint8_t, 4> kRed{0x00, 0x20, 0x04, 0x24};
  static constexpr std::array<std::uint8_t, 4> kGreen{0x00, 0x10, 0x02, 0x12};
  static constexpr std::array<std::uint8_t, 4> kBlue{0x00, 0x08, 0x01, 0x09};
  const std::size_t colors = std::min<std::size_t>(16, table.size() / 3);
  for (std::size_t i = 0; i < colors; ++i) {
    const std::uint8_t value = static_cast<std::uint8_t>(
        kRed[table[3 * i] >> 6] + kGreen[table[3 * i + 1] >> 6] + kBlue[table[3 * i + 2] >> 6]);
    video.set_palette_register(static_cast<int>(i), value);
  }
}

void VGA13SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count) {
  std::size_t offset = 0;
  // The marker flag is ignored, so unlike in the planar modes a final run is drawn.
  decode_runs(data, count, [&](std::uint8_t value, std::size_t length, bool) {
    for (; length > 0 && offset < VideoAdapter::kSegmentBytes; --length) {
      video.write_memory(offset++, value);
    }
    return offset < VideoAdapter::kSegmentBytes;
  });
  video.present();
}

void VGA12SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count) {
  planar_show(video, data, count);
}

void EGA10SHOW(VideoAdapter& video, std::span<const std::uint8_t> data, std::size_t count) {
  planar_show(video, data, count);
}

}  // namespace tavorin
