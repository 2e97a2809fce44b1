/*
 * Drives the simulated display adapter through mode sets, port writes and memory writes, then
 * reads back its registers, planes and rendered picture. Colours are followed along the whole path
 * from a byte in memory to an RGB pixel, which differs between the modes. One test attaches the
 * adapter to a console to see mode changes reach the monitor. The status register is checked last;
 * it depends on nothing but the time passed in.
 */
#include "native/video_adapter.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using namespace std::chrono_literals;

// The first mode set is followed by changes to a colour, a palette register and memory, so the
// second one has something to undo. Without them a mode set that reset nothing could pass.
TEST(VideoAdapter, ModeSetLoadsTheStandardColoursAndClearsMemory) {
  VideoAdapter video;
  video.set_mode(video_mode::kVga320x200);
  video.set_dac_block(0, {DacColor{1, 2, 3}});
  video.set_palette_register(6, 0x3F);
  video.write_memory(100, 0x55);

  video.set_mode(video_mode::kVga640x480);
  EXPECT_EQ(video.mode(), video_mode::kVga640x480);
  EXPECT_EQ(video.mode_sets(), 2);
  EXPECT_EQ(video.plane_byte(0, 100), 0);
  EXPECT_EQ(video.map_mask(), 0x0F);
  // Colours 0 to 7 map to their own number, except 6, which maps to 0x14; colours 8 to 15 map to
  // 0x38 plus their low three bits.
  const std::uint8_t registers[16] = {0,    1,    2,    3,    4,    5,    0x14, 7,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(video.palette_register(i), registers[i]) << i;
  }
  // Text colours, the grey ramp, the first hue ring and the black tail.
  EXPECT_EQ(video.dac(0), (DacColor{0, 0, 0}));
  // DAC levels run from 0 to 63, so 21 and 42 are one and two thirds of full brightness.
  EXPECT_EQ(video.dac(1), (DacColor{0, 0, 42}));
  EXPECT_EQ(video.dac(6), (DacColor{42, 21, 0}));
  EXPECT_EQ(video.dac(7), (DacColor{42, 42, 42}));
  EXPECT_EQ(video.dac(8), (DacColor{21, 21, 21}));
  EXPECT_EQ(video.dac(14), (DacColor{63, 63, 21}));
  EXPECT_EQ(video.dac(15), (DacColor{63, 63, 63}));
  EXPECT_EQ(video.dac(16), (DacColor{0, 0, 0}));
  EXPECT_EQ(video.dac(31), (DacColor{63, 63, 63}));
  // The ring has 24 entries, 32 to 55, and reaches a pure or evenly mixed colour every fourth one:
  // blue, magenta, red, yellow, green, cyan. Entry 56 starts the next ring, also at blue but
  // paler, with 31 in place of 0.
  EXPECT_EQ(video.dac(32), (DacColor{0, 0, 63}));
  EXPECT_EQ(video.dac(36), (DacColor{63, 0, 63}));
  EXPECT_EQ(video.dac(40), (DacColor{63, 0, 0}));
  EXPECT_EQ(video.dac(44), (DacColor{63, 63, 0}));
  EXPECT_EQ(video.dac(48), (DacColor{0, 63, 0}));
  EXPECT_EQ(video.dac(52), (DacColor{0, 63, 63}));
  EXPECT_EQ(video.dac(55), (DacColor{0, 16, 63}));
  EXPECT_EQ(video.dac(56), (DacColor{31, 31, 63}));
  EXPECT_EQ(video.dac(247), (DacColor{11, 12, 16}));
  EXPECT_EQ(video.dac(248), (DacColor{0, 0, 0}));
}

TEST(VideoAdapter, WithoutDefaultPaletteLoadingAModeSetKeepsTheColours) {
  VideoAdapter video;
  video.set_default_palette_loading(false);
  video.set_dac_block(0, {DacColor{1, 2, 3}});
  video.set_mode(video_mode::kVga320x200);
  EXPECT_EQ(video.dac(0), (DacColor{1, 2, 3}));
}

TEST(VideoAdapter, UnsupportedModesAreIgnored) {
  VideoAdapter video;
  // An ignored mode must leave the adapter in its initial text mode and must not be counted as a
  // mode set.
  video.set_mode(0x07);
  video.set_mode(0x6A);
  EXPECT_EQ(video.mode(), video_mode::kText80x25);
  EXPECT_EQ(video.mode_sets(), 0);
}

TEST(VideoAdapter, PlanarWritesGoToThePlanesTheMapMaskEnables) {
  VideoAdapter video;
  video.set_mode(video_mode::kVga640x480);
  // The index port chooses the register that the next data write goes to, so it has to be written
  // first.
  video.out_port(video_port::kSequencerIndex, kSequencerMapMask);
  // Bit n enables plane n: 0x05 is binary 0101, planes 0 and 2.
  video.out_port(video_port::kSequencerData, 0x05);
  video.write_memory(7, 0xA5);
  EXPECT_EQ(video.plane_byte(0, 7), 0xA5);
  EXPECT_EQ(video.plane_byte(1, 7), 0x00);
  EXPECT_EQ(video.plane_byte(2, 7), 0xA5);
  EXPECT_EQ(video.plane_byte(3, 7), 0x00);
  // Another sequencer register does not touch the map mask.
  video.out_port(video_port::kSequencerIndex, 4);
  video.out_port(video_port::kSequencerData, 0x0F);
  EXPECT_EQ(video.map_mask(), 0x05);
  // Past the segment nothing is written and nothing is read.
  video.write_memory(VideoAdapter::kSegmentBytes, 0xFF);
  EXPECT_EQ(video.plane_byte(0, VideoAdapter::kSegmentBytes), 0);
}

TEST(VideoAdapter, PicturesFollowEachModesColourPath) {
  VideoAdapter video;

  video.set_mode(video_mode::kVga320x200);
  video.set_dac_block(200, {DacColor{63, 21, 1}});
  video.write_memory(1 * 320 + 2, 200);
  RgbImage image = video.picture();
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  // Six-bit levels widen to eight bits with the top two bits repeated at the bottom: 63 becomes
  // 0xFF, 21 becomes 0x55 and 1 becomes 0x04.
  EXPECT_EQ(image.at(2, 1), 0xFF5504u);
  EXPECT_EQ(image.at(0, 0), 0x000000u);

  // Mode 12h: pixel 9 of line 3 has colour 0b1010, shown by DAC register 10.
  video.set_mode(video_mode::kVga640x480);
  video.set_dac_block(10, {DacColor{0, 63, 42}});
  video.out_port(video_port::kSequencerIndex, kSequencerMapMask);
  video.out_port(video_port::kSequencerData, 0x0A);
  // A line has 80 bytes of eight pixels, leftmost pixel in the top bit. Byte 1 covers pixels 8 to
  // 15, and 0x40 is the second of them, pixel 9.
  video.write_memory(3 * 80 + 1, 0x40);
  image = video.picture();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.at(9, 3), 0x00FFAAu);
  EXPECT_EQ(image.at(8, 3), 0x000000u);

  // Mode 10h: colour 6 goes through palette register 6 (0x14, brown).
  video.set_mode(video_mode::kEga640x350);
  // Relies on the sequencer index still selecting the map mask from the mode 12h part, across the
  // mode set. 0x06 enables planes 1 and 2, which makes colour 6.
  video.out_port(video_port::kSequencerData, 0x06);
  video.write_memory(0, 0x80);
  image = video.picture();
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  EXPECT_EQ(image.at(0, 0), 0xAA5500u);
  video.set_palette_register(6, 0x3F);
  // Memory is not written again: a new picture shows the changed palette register at once.
  EXPECT_EQ(video.picture().at(0, 0), 0xFFFFFFu);

  video.set_mode(video_mode::kText80x25);
  EXPECT_EQ(video.picture().width, 0);
}

TEST(VideoAdapter, EgaPaletteValuesTurnIntoTheirLevels) {
  struct Case {
    std::uint8_t value;
    std::uint32_t rgb;
  };
  // Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same three. So
  // 0x14, bits 2 and 4, is red 0xAA with green 0x55, and 0x12 is green 0xAA + 0x55 = 0xFF.
  const Case cases[] = {{0x00, 0x000000}, {0x01, 0x0000AA}, {0x04, 0xAA0000}, {0x14, 0xAA5500},
                        {0x07, 0xAAAAAA}, {0x38, 0x555555}, {0x24, 0xFF0000}, {0x3F, 0xFFFFFF},
                        {0x12, 0x00FF00}, {0x09, 0x0000FF}};
  for (const Case& c : cases) {
    EXPECT_EQ(ega_palette_rgb(c.value), c.rgb) << int{c.value};
  }
}

TEST(VideoAdapter, ModeSetsShowOnTheMonitor) {
  HeadlessConsole h;
  // Given a console, the adapter passes its mode changes on to it. The console is declared first
  // so that it outlives the adapter.
  VideoAdapter video(&h.console);
  h.console.write_at(3, 4, "texto", "w+/r");
  video.set_mode(video_mode::kVga640x480);
  EXPECT_TRUE(h.display.showing_picture());
  EXPECT_EQ(h.display.picture().width, 640);

  // Back in text the screen is blank in white on black; the console's colours stay.
  h.console.set_color("gr+/b");
  video.set_mode(video_mode::kText80x25);
  EXPECT_FALSE(h.display.showing_picture());
  EXPECT_FALSE(h.console.showing_picture());
  EXPECT_EQ(h.byte(3, 4), ' ');
  EXPECT_EQ(h.attr(3, 4), 0x07);
  // Yellow on blue, 14 + 1 * 16 = 0x1E, was set while the picture was showing and survives the
  // switch, although the cleared cells have 0x07.
  EXPECT_EQ(h.console.color().standard, 0x1E);
}

TEST(VideoAdapter, StatusRegisterFollowsTheBeamOfA70HzFrame) {
  struct Case {
    std::chrono::nanoseconds at;
    std::uint8_t status;
  };
  // One dot lasts 1/25.175 us; a line 800 dots (31.78 us), a frame 449 lines (14.27 ms).
  const Case cases[] = {
      {0ns, 0x00},                          // top-left, display on
      {20'000ns, 0x00},                     // line 0, dot 503
      {27'000ns, 0x01},                     // line 0, dot 679: horizontal blanking
      {12'800'000ns, 0x01},                 // line 402: vertical blanking
      {13'093'000ns, 0x09},                 // line 412: vertical retrace
      {13'125'000ns, 0x09},                 // line 413
      {13'160'000ns, 0x01},                 // line 414: retrace over
      {14'268'124ns + 13'093'000ns, 0x09},  // the next frame's retrace
      {14'368'000'000ns + 27'000ns, 0x01},  // after the reduction period
      {-5ns, 0x00},
  };
  // Bit 0 reports blanking and bit 3 vertical retrace, so 0x09 is both. At 27 us the beam is at
  // dot 679, past the 640 visible ones. 14.368 s is exactly 1007 frames, so 27 us later the status
  // is that of 27 us again.
  for (const Case& c : cases) {
    EXPECT_EQ(VideoAdapter::status_register(c.at), c.status) << c.at.count();
  }
  EXPECT_EQ(VideoAdapter::in_port(video_port::kColorStatus, 13'093'000ns), 0x09);
  EXPECT_EQ(VideoAdapter::in_port(video_port::kMonochromeStatus, 27'000ns), 0x01);
  // The time falls within the retrace, yet a port that is not a status port reads 0xFF.
  EXPECT_EQ(VideoAdapter::in_port(0x3C4, 13'093'000ns), 0xFF);
}

}  // namespace
}  // namespace tavorin
