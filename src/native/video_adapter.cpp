/*
 * Keeps the state of a small VGA/EGA model and turns its video memory into RGB pictures. A mode
 * set clears memory and may reload the colours; port writes then choose the planes, memory writes
 * fill them, and picture() combines memory with the colour tables of the current mode. Drawing
 * does not reach the monitor by itself: a caller has to call present() after its writes. The
 * status register is separate from all this, being computed from the time alone, so it can be read
 * without an adapter object.
 */
#include "native/video_adapter.h"

#include <algorithm>

#include "console/console.h"

namespace tavorin {
namespace {

constexpr std::size_t kPlanes = 4;

struct ModeGeometry {
  int width = 0;
  int height = 0;
};

// Text mode and unknown modes get a zero size, which supported() and picture() both rely on.
ModeGeometry geometry(int mode) {
  switch (mode) {
    case video_mode::kVga320x200:
      return {320, 200};
    case video_mode::kVga640x480:
      return {640, 480};
    case video_mode::kEga640x350:
      return {640, 350};
    default:
      return {};
  }
}

// Text mode is named on its own because its geometry is zero, like that of an unknown mode.
bool supported(int mode) {
  return mode == video_mode::kText80x25 || geometry(mode).width > 0;
}

std::array<DacColor, 256> make_standard_dac_colors() {
  std::array<DacColor, 256> dac{};
  // 0-15: the sixteen text colours (brown takes half green).
  for (int i = 0; i < 16; ++i) {
    // Bits 4, 2 and 1 of the number switch on red, green and blue, and bit 8 lifts all three.
    // Colour 12 gives red 42 + 21 = 63, with green and blue at 21.
    const auto level = [&](int bit) {
      const int strong = (i & bit) ? 42 : 0;
      const int bright = (i & 8) ? 21 : 0;
      return static_cast<std::uint8_t>(strong + bright);
    };
    dac[static_cast<std::size_t>(i)] = DacColor{level(4), level(2), level(1)};
  }
  // Without this, colour 6 would be a dark yellow of 42, 42, 0.
  dac[6].green = 21;
  // 16-31: a grey ramp.
  constexpr std::array<std::uint8_t, 16> greys{0,  5,  8,  11, 14, 17, 20, 24,
                                               28, 32, 36, 40, 45, 50, 56, 63};
  for (std::size_t i = 0; i < greys.size(); ++i) {
    dac[16 + i] = DacColor{greys[i], greys[i], greys[i]};
  }
  // 32-247: nine rings of 24 hues (three intensities, each at three saturations), each ring
  // going blue, magenta, red, yellow, green, cyan and back.
  constexpr std::array<std::array<std::uint8_t, 5>, 9> rings{{{0, 16, 31, 47, 63},
                                                              {31, 39, 47, 55, 63},
                                                              {45, 49, 54, 58, 63},
                                                              {0, 7, 14, 21, 28},
                                                              {14, 17, 21, 24, 28},
                                                              {20, 22, 24, 26, 28},
                                                              {0, 4, 8, 12, 16},
                                                              {8, 10, 12, 14, 16},
                                                              {11, 12, 13, 15, 16}}};
  // Nine rings of 24 entries take next from 32 to 248, so the last ring ends at register 247.
  std::size_t next = 32;
  for (const auto& s : rings) {
    const std::uint8_t lo = s[0];
    const std::uint8_t hi = s[4];
    for (int step = 0; step < 24; ++step) {
      // Each leg of four steps starts on a pure corner hue and stops one step before the next, so
      // no corner is stored twice. In the first ring, up runs 0, 16, 31, 47 and down runs 63, 47,
      // 31, 16.
      const int phase = step % 4;
      const std::uint8_t up = s[static_cast<std::size_t>(phase)];
      const std::uint8_t down = s[static_cast<std::size_t>(4 - phase)];
      DacColor c;
      switch (step / 4) {
        case 0:  // blue to magenta: red rises
          c = {up, lo, hi};
          break;
        case 1:  // magenta to red: blue falls
          c = {hi, lo, down};
          break;
        case 2:  // red to yellow: green rises
          c = {hi, up, lo};
          break;
        case 3:  // yellow to green: red falls
          c = {down, hi, lo};
          break;
        case 4:  // green to cyan: blue rises
          c = {lo, hi, up};
          break;
        default:  // cyan to blue: green falls
          c = {lo, down, hi};
          break;
      }
      dac[next++] = c;
    }
  }
  // 248-255 stay black.
  return dac;
}

}  // namespace

const std::array<DacColor, 256>& standard_dac_colors() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::array<DacColor, 256> colors = make_standard_dac_colors();
  return colors;
}

const std::array<std::uint8_t, 16>& standard_palette_registers() {
  static constexpr std::array<std::uint8_t, 16> registers{0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                          0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B,
                                                          0x3C, 0x3D, 0x3E, 0x3F};
  return registers;
}

// The strong bit counts two and the weak bit one, in steps of 55h. For 14h, red has its strong bit
// (AAh), green its weak bit (55h) and blue neither, giving AA5500h.
std::uint32_t ega_palette_rgb(std::uint8_t value) {
  const auto channel = [value](int strong_bit, int weak_bit) -> std::uint32_t {
    const int level = ((value >> strong_bit) & 1) * 2 + ((value >> weak_bit) & 1);
    return static_cast<std::uint32_t>(level) * 0x55u;
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

// Starts in text mode with the standard colours already loaded; this does not count as a mode set,
// and nothing is sent to the monitor.
VideoAdapter::VideoAdapter(Console* monitor)
    : monitor_(monitor), memory_(kSegmentBytes * kPlanes, 0) {
  load_default_palette();
}

void VideoAdapter::set_mode(int mode) {
  // Leaves before anything changes, so mode_sets() does not move for an ignored mode.
  if (!supported(mode)) {
    return;
  }
  mode_ = mode;
  ++mode_sets_;
  std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
  map_mask_ = 0x0F;
  // With loading switched off, colours set earlier survive the mode change.
  if (default_palette_loading_) {
    load_default_palette();
  }
  if (monitor_ == nullptr) {
    return;
  }
  if (mode_ == video_mode::kText80x25) {
    // The console's cells are the text screen's memory, which a mode set blanks.
    const ColorState previous = monitor_->set_color(std::string_view{""});
    monitor_->clear_screen();
    // Puts back the colour state that was in force before the screen was blanked.
    monitor_->set_color(previous);
    monitor_->show_text();
  } else {
    present();
  }
}

void VideoAdapter::load_default_palette() {
  dac_ = standard_dac_colors();
  palette_ = standard_palette_registers();
}

void VideoAdapter::set_dac_block(int first, const std::vector<DacColor>& colors) {
  int index = first;
  for (const DacColor& c : colors) {
    // A negative first index still uses up colours: from -2, the third colour goes to register 0.
    if (index > 255) {
      break;
    }
    if (index >= 0) {
      dac_[static_cast<std::size_t>(index)] = DacColor{static_cast<std::uint8_t>(c.red & 0x3F),
                                                       static_cast<std::uint8_t>(c.green & 0x3F),
                                                       static_cast<std::uint8_t>(c.blue & 0x3F)};
    }
    ++index;
  }
}

void VideoAdapter::set_palette_register(int index, std::uint8_t value) {
  if (index >= 0 && index < 16) {
    palette_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 0x3F);
  }
}

void VideoAdapter::out_port(std::uint16_t port, std::uint8_t value) {
  // The index must be written before the data, and it stays selected for later data writes.
  // Writing 2 to 3C4h and then 5 to 3C5h enables planes 0 and 2.
  if (port == video_port::kSequencerIndex) {
    sequencer_index_ = value;
  } else if (port == video_port::kSequencerData && sequencer_index_ == kSequencerMapMask) {
    map_mask_ = static_cast<std::uint8_t>(value & 0x0F);
  }
}

void VideoAdapter::write_memory(std::size_t offset, std::uint8_t value) {
  if (offset >= kSegmentBytes) {
    return;
  }
  // Mode 13h ignores the map mask and stores one byte per offset.
  if (mode_ == video_mode::kVga320x200) {
    memory_[offset] = value;
    return;
  }
  // The four planes of one offset lie side by side, so offset 10 occupies indexes 40 to 43. Text
  // mode takes this path too.
  std::uint8_t* planes = &memory_[offset * kPlanes];
  for (std::size_t p = 0; p < kPlanes; ++p) {
    if (map_mask_ & (1u << p)) {
      planes[p] = value;
    }
  }
}

std::uint8_t VideoAdapter::linear_byte(std::size_t offset) const {
  // The mode is not checked: after planar writes, this index holds plane offset % 4 of offset / 4.
  return offset < kSegmentBytes ? memory_[offset] : 0;
}

std::uint8_t VideoAdapter::plane_byte(int plane, std::size_t offset) const {
  return offset < kSegmentBytes ? memory_[offset * kPlanes + static_cast<std::size_t>(plane & 3)]
                                : 0;
}

// In text mode the size is zero, so the planar loop below runs no passes and the image stays
// empty.
RgbImage VideoAdapter::picture() const {
  const ModeGeometry g = geometry(mode_);
  RgbImage image;
  image.width = g.width;
  image.height = g.height;
  image.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
  const auto dac_rgb = [this](std::size_t index) {
    const DacColor c = dac_[index];
    return dac_to_8bit(c.red) << 16 | dac_to_8bit(c.green) << 8 | dac_to_8bit(c.blue);
  };
  if (mode_ == video_mode::kVga320x200) {
    // Converting the 256 colours once leaves a single table lookup for each of the 64000 pixels.
    std::array<std::uint32_t, 256> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i) {
      rgb[i] = dac_rgb(i);
    }
    for (std::size_t offset = 0; offset < image.pixels.size(); ++offset) {
      image.pixels[offset] = rgb[linear_byte(offset)];
    }
    return image;
  }
  std::array<std::uint32_t, 16> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = mode_ == video_mode::kVga640x480 ? dac_rgb(i) : ega_palette_rgb(palette_[i]);
  }
  // Eight pixels per byte offset, leftmost in bit 7; plane p gives bit p of the colour.
  const std::size_t bytes = image.pixels.size() / 8;
  // The largest picture needs 640 x 480 / 8 = 38400 offsets, which stays within the 65536 of the
  // segment.
  for (std::size_t offset = 0; offset < bytes; ++offset) {
    const std::uint8_t* planes = &memory_[offset * kPlanes];
    for (int bit = 7; bit >= 0; --bit) {
      // A pixel whose bit is set in planes 0 and 2 only has colour 1 + 4 = 5.
      const unsigned color = ((planes[0] >> bit) & 1u) | ((planes[1] >> bit) & 1u) << 1 |
                             ((planes[2] >> bit) & 1u) << 2 | ((planes[3] >> bit) & 1u) << 3;
      image.pixels[offset * 8 + static_cast<std::size_t>(7 - bit)] = rgb[color];
    }
  }
  return image;
}

void VideoAdapter::present() const {
  if (monitor_ != nullptr && mode_ != video_mode::kText80x25) {
    monitor_->show_picture(picture());
  }
}

std::uint8_t VideoAdapter::status_register(Clock::Duration now) {
  constexpr std::uint64_t kDotsPerLine = 800;
  constexpr std::uint64_t kLinesPerFrame = 449;
  constexpr std::uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
  // dots = ns * 25175 / 1,000,000 repeats every 14,368,000,000 ns (1007 whole frames), so the
  // time is reduced to that period first and the product stays well inside 64 bits.
  constexpr std::uint64_t kPeriodNs = 14'368'000'000;
  // A negative time counts as zero; cast to unsigned, it would become a huge one.
  const auto ns = static_cast<std::uint64_t>(std::max<Clock::Duration::rep>(now.count(), 0));
  const std::uint64_t dot_in_frame = (ns % kPeriodNs) * 25'175 / 1'000'000 % kDotsPerFrame;
  const std::uint64_t line = dot_in_frame / kDotsPerLine;
  const std::uint64_t dot = dot_in_frame % kDotsPerLine;
  std::uint8_t status = 0;
  if (dot >= 640 || line >= 400) {
    status |= kStatusDisplayBlanked;
  }
  if (line == 412 || line == 413) {
    status |= kStatusVerticalRetrace;
  }
  return status;
}

std::uint8_t VideoAdapter::in_port(std::uint16_t port, Clock::Duration now) {
  if (port == video_port::kColorStatus || port == video_port::kMonochromeStatus) {
    return status_register(now);
  }
  return 0xFF;
}

}  // namespace tavorin
