#pragma once
// A stand-in for the PC's VGA/EGA adapter and its video BIOS, as the graphics routines use
// them: the current mode, mode set, segment A000 with four planes behind the sequencer's map
// mask, 256 DAC registers of 6 bits, 16 EGA palette registers, and the monitor that shows the
// result.
//
// The colour path of each mode is ours to choose where no hardware is at hand:
//   mode 13h  pixel byte -> DAC register -> RGB (6 bits scaled to 8 as v * 255 / 63)
//   mode 12h  colour number 0-15 -> DAC register of the same number -> RGB
//             (a real card goes through the palette registers first; mapping straight to the
//             DAC shows a 640x480 picture's header colours as drawn)
//   mode 10h  colour number -> EGA palette register -> RGB (each 2-bit level of the 6-bit
//             rgbRGB value: 0, weak one third, strong two thirds, both full)

#include <array>
#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/rgb_image.h"

namespace tavorin {

class Console;

namespace video_mode {
inline constexpr int kText80x25 = 0x03;
inline constexpr int kEga640x350 = 0x10;
inline constexpr int kVga640x480 = 0x12;
inline constexpr int kVga320x200 = 0x13;
}  // namespace video_mode

namespace video_port {
inline constexpr std::uint16_t kSequencerIndex = 0x3C4;
inline constexpr std::uint16_t kSequencerData = 0x3C5;
inline constexpr std::uint16_t kColorStatus = 0x3DA;
inline constexpr std::uint16_t kMonochromeStatus = 0x3BA;
}  // namespace video_port

inline constexpr std::uint8_t kSequencerMapMask = 2;

// Bits of the input status register (the status port).
inline constexpr std::uint8_t kStatusDisplayBlanked = 0x01;
inline constexpr std::uint8_t kStatusVerticalRetrace = 0x08;

struct DacColor {
  std::uint8_t red = 0;  // 0-63 each
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const DacColor&, const DacColor&) = default;
};

class VideoAdapter {
 public:
  // The segment at A000: 64 KiB per plane; writes beyond it are dropped.
  static constexpr std::size_t kSegmentBytes = 0x10000;

  // `monitor`, when given, shows what the adapter holds: a graphics picture after each
  // present(), the text screen (blanked) after a set of mode 3. It must outlive the adapter.
  explicit VideoAdapter(Console* monitor = nullptr);

  // --- Video BIOS ----------------------------------------------------------------------------
  // Interrupt 10h function 0Fh.
  int mode() const { return mode_; }
  // Interrupt 10h function 00h. Modes other than 3, 10h, 12h and 13h are ignored. Clears video
  // memory, leaves the map mask selecting all planes and, while default palette loading is on,
  // loads the standard DAC colours and EGA palette registers.
  void set_mode(int mode);
  // How many mode sets have been made (so that a caller can tell a set from a no-op).
  int mode_sets() const { return mode_sets_; }

  // Interrupt 10h function 12h, BL = 31h. On at power-on, as on a VGA.
  void set_default_palette_loading(bool on) { default_palette_loading_ = on; }
  bool default_palette_loading() const { return default_palette_loading_; }

  // Interrupt 10h function 10h subfunction 12h: DAC registers from `first`, values masked to
  // 6 bits. Registers past 255 are not written.
  void set_dac_block(int first, const std::vector<DacColor>& colors);
  // Interrupt 10h function 10h subfunction 00h; registers outside 0-15 are ignored.
  void set_palette_register(int index, std::uint8_t value);

  DacColor dac(int index) const { return dac_[static_cast<std::size_t>(index & 0xFF)]; }
  std::uint8_t palette_register(int index) const {
    return palette_[static_cast<std::size_t>(index & 0x0F)];
  }

  // --- Hardware ------------------------------------------------------------------------------
  // Only the sequencer's map mask is modelled.
  void out_port(std::uint16_t port, std::uint8_t value);
  std::uint8_t map_mask() const { return map_mask_; }

  // A CPU write to A000:offset: in mode 13h the byte is the pixel at that offset; in the
  // planar modes it lands in every plane the map mask enables. Offsets past the segment are
  // dropped.
  void write_memory(std::size_t offset, std::uint8_t value);
  // Mode 13h's view of the segment: the pixel byte at `offset` (0 past the segment).
  std::uint8_t linear_byte(std::size_t offset) const;
  // One plane's byte at `offset` (0 past the segment).
  std::uint8_t plane_byte(int plane, std::size_t offset) const;

  // The status register as sampled at `now` on the program's clock, for code that needs a
  // fast-changing hardware value. The timing is that of the 80x25 text mode: a 25.175 MHz dot
  // clock, 800 dots by 449 lines a frame (70 Hz); the display is enabled for dots 0-639 of
  // lines 0-399 (bit 0 is set outside them) and vertical retrace covers lines 412-413 (bit 3).
  static std::uint8_t status_register(Clock::Duration now);
  // A CPU read of `port` at `now`: either status port gives the status register, any other
  // port 0xFF (nothing answers).
  static std::uint8_t in_port(std::uint16_t port, Clock::Duration now);

  // --- Monitor -------------------------------------------------------------------------------
  // What the monitor would show in the current graphics mode (320x200, 640x480 or 640x350);
  // an empty image in text mode.
  RgbImage picture() const;
  // Hands picture() to the monitor (nothing in text mode or without a monitor).
  void present() const;

 private:
  void load_default_palette();

  Console* monitor_;
  int mode_ = video_mode::kText80x25;
  int mode_sets_ = 0;
  bool default_palette_loading_ = true;
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t map_mask_ = 0x0F;
  std::array<DacColor, 256> dac_{};
  std::array<std::uint8_t, 16> palette_{};
  // Four bytes per offset of the segment, one per plane. Mode 13h keeps its pixel bytes
  // linearly in the first quarter (offset o at index o), so a mode set must clear it all.
  std::vector<std::uint8_t> memory_;
};

// The status port a display calls for: the colour one (3DAh), or the monochrome one (3BAh) on
// a display without colour.
constexpr int status_port_for(bool is_color) {
  return is_color ? video_port::kColorStatus : video_port::kMonochromeStatus;
}

// The standard colours a mode set loads.
const std::array<DacColor, 256>& standard_dac_colors();
const std::array<std::uint8_t, 16>& standard_palette_registers();

// 6-bit DAC intensity to 8 bits.
constexpr std::uint32_t dac_to_8bit(std::uint8_t level) {
  return level * 255u / 63u;
}
// A 6-bit EGA palette value (bits 0-2 strong blue, green, red; 3-5 weak) to 0xRRGGBB.
std::uint32_t ega_palette_rgb(std::uint8_t value);

}  // namespace tavorin
