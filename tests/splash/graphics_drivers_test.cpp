/*
 * Checks mode setting, palette loading and picture decoding by reading back registers, video
 * memory and the headless display. The tests share no state: each builds its own adapter, and
 * where a table of cases draws pictures, each case gets a fresh one, so bytes still zero
 * afterwards were not drawn. A test sets the mode first, then hands a palette table or packed
 * bytes to the routine under test. Most adapters stand alone; those that check what is displayed
 * are attached to a console.
 */
#include "splash/graphics_drivers.h"

#include <gtest/gtest.h>

#include <vector>

#include "splash_support.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using testing::Bytes;

TEST(GraphicsModes, ModeRoutinesSetTheirModeOnlyWhenItIsNotActive) {
  VideoAdapter video;
  VGA13MODE(video);
  EXPECT_EQ(video.mode(), video_mode::kVga320x200);
  // A marked memory byte and DAC register stand between the two calls, so a second mode set that
  // reset either would show up here as well as in the count.
  video.write_memory(10, 0x42);
  video.set_dac_block(0, {DacColor{9, 9, 9}});
  VGA13MODE(video);
  EXPECT_EQ(video.mode_sets(), 1);
  EXPECT_EQ(video.linear_byte(10), 0x42);
  EXPECT_EQ(video.dac(0), (DacColor{9, 9, 9}));

  VGA12INIT(video);
  VGA12INIT(video);
  EXPECT_EQ(video.mode(), video_mode::kVga640x480);
  EGA10INIT(video);
  EGA10INIT(video);
  EXPECT_EQ(video.mode(), video_mode::kEga640x350);
  // One set for each of the three modes; each repeated call added nothing.
  EXPECT_EQ(video.mode_sets(), 3);
}

TEST(GraphicsModes, TxtModeAlwaysResets) {
  HeadlessConsole h;
  VideoAdapter video(&h.console);
  TXTMODE(video);
  TXTMODE(video);
  EXPECT_EQ(video.mode_sets(), 2);
  EXPECT_EQ(video.mode(), video_mode::kText80x25);

  VGA13MODE(video);
  Bytes white(3, 255);
  // Register 0 becomes 63, 63, 63 here, so finding it black after the next TXTMODE proves that the
  // colours were reloaded too.
  SETVGAPAL(video, white, 1);
  TXTMODE(video);
  EXPECT_EQ(video.mode(), video_mode::kText80x25);
  EXPECT_EQ(video.dac(0), (DacColor{0, 0, 0}));
  EXPECT_FALSE(h.display.showing_picture());
}

// Each byte is divided by four, rounding down, and written back into the caller's table: 4 and 7
// both become 1, 128 becomes 32, 255 becomes 63. The table holds a seventeenth colour so that a
// load running past n would be seen.
TEST(Palettes, SetVgaPalWritesOnlyTheFirstNRegistersAndQuartersTheTable) {
  VideoAdapter video;
  Bytes table(3 * 17, 255);
  table[0] = 4;
  table[1] = 7;
  table[2] = 128;
  SETVGAPAL(video, table, 16);
  EXPECT_EQ(video.dac(0), (DacColor{1, 1, 32}));
  for (int i = 1; i < 16; ++i) {
    EXPECT_EQ(video.dac(i), (DacColor{63, 63, 63})) << i;
  }
  EXPECT_EQ(video.dac(16), standard_dac_colors()[16]);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[47], 63);
  EXPECT_EQ(table[48], 255);  // beyond 3 * n: untouched
}

TEST(Palettes, SetVgaPalLoadsNoMoreThanTheTableHolds) {
  VideoAdapter video;
  Bytes table(7, 200);  // two whole colours and a stray byte
  SETVGAPAL(video, table, 256);
  EXPECT_EQ(video.dac(1), (DacColor{50, 50, 50}));
  EXPECT_EQ(video.dac(2), standard_dac_colors()[2]);
  EXPECT_EQ(table[6], 200);
  // The table was already quartered in place, so a load wrongly made here would turn 50 into 12.
  SETVGAPAL(video, table, 0);
  SETVGAPAL(video, table, -3);
  EXPECT_EQ(video.dac(0), (DacColor{50, 50, 50}));
}

// Only the top two bits of a level matter. Bit 7 sets the colour's bit among 2, 1, 0 (red, green,
// blue) and bit 6 its bit among 5, 4, 3. So 191, 127, 192 gives 0x04 + 0x10 + 0x09 = 0x1D.
TEST(Palettes, SetEgaPalCombinesTheLevelsOfEachByte) {
  struct Case {
    std::uint8_t red, green, blue;
    std::uint8_t value;
  };
  const Case cases[] = {{255, 0, 0, 0x24},  {128, 128, 128, 0x07}, {64, 64, 64, 0x38},
                        {63, 63, 63, 0x00}, {0, 0, 0, 0x00},       {0, 255, 0, 0x12},
                        {0, 0, 255, 0x09},  {191, 127, 192, 0x1D}, {255, 255, 255, 0x3F}};
  VideoAdapter video;
  Bytes table(48, 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    table[3 * i] = cases[i].red;
    table[3 * i + 1] = cases[i].green;
    table[3 * i + 2] = cases[i].blue;
  }
  const Bytes before = table;
  SETEGAPAL(video, table);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(video.palette_register(static_cast<int>(i)), cases[i].value)
        << int{cases[i].red} << "," << int{cases[i].green} << "," << int{cases[i].blue};
  }
  EXPECT_EQ(video.palette_register(15), 0);
  // Unlike SETVGAPAL, this routine leaves the caller's table as it was, and the DAC too.
  EXPECT_EQ(table, before);
  EXPECT_EQ(video.dac(1), standard_dac_colors()[1]);
}

TEST(Palettes, SetEgaPalWithAShortTableSetsOnlyItsWholeColours) {
  VideoAdapter video;
  SETEGAPAL(video, Bytes{255, 255, 255, 255, 0});
  EXPECT_EQ(video.palette_register(0), 0x3F);
  // The two leftover bytes make no colour; with blue taken as zero they would have given 0x24.
  EXPECT_EQ(video.palette_register(1), 0x01);
}

// The bytes of mode 13h memory from offset 0.
Bytes linear(const VideoAdapter& video, std::size_t n) {
  Bytes out;
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(video.linear_byte(i));
  }
  return out;
}

TEST(RunLengthDecoding, RunsLiteralsAndTheCount) {
  struct Case {
    const char* name;
    Bytes data;
    // Limits the packed bytes consumed, not the pixels drawn; a marker and its value count as two.
    std::size_t count;
    Bytes screen;  // the first bytes of video memory afterwards
  };
  // A byte of 0xC0 or more is a marker whose low six bits give the run length, so 0xC5 repeats the
  // next byte five times. Pixels from 0xC0 up therefore need a run even when single. The zero
  // closing each expected screen shows that drawing stopped there.
  const Case cases[] = {
      {"run of five", {0xC5, 0x0F, 0x33}, 3, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x33, 0}},
      {"run of five uses two counted bytes",
       {0xC5, 0x0F, 0x33},
       2,
       {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0}},
      {"empty run", {0xC0, 0x99, 0x22}, 3, {0x22, 0}},
      {"literals below 0xC0", {0x00, 0xBF, 0x7F}, 3, {0x00, 0xBF, 0x7F, 0}},
      {"a run of a run byte", {0xC2, 0xC7}, 2, {0xC7, 0xC7, 0}},
      {"marker last counted: the next byte is its value",
       {0x11, 0xC3, 0x44, 0x55},
       2,
       {0x11, 0x44, 0x44, 0x44, 0}},
      {"marker last of the data: dropped", {0x11, 0xC3}, 2, {0x11, 0}},
      {"count beyond the data", {0x11, 0x12}, 50, {0x11, 0x12, 0}},
      {"count zero", {0x11}, 0, {0}},
  };
  for (const Case& c : cases) {
    VideoAdapter video;
    VGA13MODE(video);
    VGA13SHOW(video, c.data, c.count);
    EXPECT_EQ(linear(video, c.screen.size()), c.screen) << c.name;
  }
}

TEST(RunLengthDecoding, Mode13OutputPastTheSegmentIsDropped) {
  VideoAdapter video;
  VGA13MODE(video);
  Bytes data;
  for (int i = 0; i < 1100; ++i) {
    data.insert(data.end(), {0xFF, static_cast<std::uint8_t>(i % 0xC0)});  // 69,300 bytes out
  }
  VGA13SHOW(video, data, data.size());
  // Without a 16-bit offset nothing wraps back over the start.
  EXPECT_EQ(video.linear_byte(0), 0);
  // Byte 65535 falls in run 1040, whose value is 80. The same run goes on past the segment, so
  // wrapping would have put 80 at offset 0.
  EXPECT_EQ(video.linear_byte(65535), (65535 / 63) % 0xC0);
}

// A planar line of 320 bytes whose plane p holds the byte 0x10 * (p + 1) + `line`.
Bytes planar_line(int line) {
  Bytes data;
  for (int p = 0; p < 4; ++p) {
    // The high digit names the plane and the low digit the line, modulo 16 so that it never
    // carries into the plane's digit.
    const auto value = static_cast<std::uint8_t>(0x10 * (p + 1) + line % 16);
    data.insert(data.end(), {0xFF, value, 0xD1, value});  // 63 + 17 = 80 bytes
  }
  return data;
}

TEST(PlanarDecoding, FullLinesGoToTheirPlanesAndAPartialLineIsNotDrawn) {
  VideoAdapter video;
  VGA12INIT(video);
  Bytes data = planar_line(0);
  const Bytes second = planar_line(1);
  data.insert(data.end(), second.begin(), second.end() - 2);  // ends 17 bytes short
  VGA12SHOW(video, data, data.size());
  for (int p = 0; p < 4; ++p) {
    const auto value = static_cast<std::uint8_t>(0x10 * (p + 1));
    EXPECT_EQ(video.plane_byte(p, 0), value) << p;
    EXPECT_EQ(video.plane_byte(p, 79), value) << p;
    // Planes 0 to 2 of the second line were complete in the data, yet none is written: a line is
    // drawn only once all 320 bytes are decoded.
    EXPECT_EQ(video.plane_byte(p, 80), 0) << p;
  }
  // Bit 3 alone is set, since plane 3 is the last one written.
  EXPECT_EQ(video.map_mask(), 0x08);
}

TEST(PlanarDecoding, A640x480PictureEndsAtOffset38399) {
  VideoAdapter video;
  VGA12INIT(video);
  Bytes data;
  for (int line = 0; line < 480; ++line) {
    const Bytes l = planar_line(line);
    data.insert(data.end(), l.begin(), l.end());
  }
  VGA12SHOW(video, data, data.size());
  for (int p = 0; p < 4; ++p) {
    const auto last = static_cast<std::uint8_t>(0x10 * (p + 1) + 479 % 16);
    EXPECT_EQ(video.plane_byte(p, 38399), last) << p;
    // The last line starts at 479 * 80 = 38320.
    EXPECT_EQ(video.plane_byte(p, 38320), last) << p;
    EXPECT_EQ(video.plane_byte(p, 38400), 0) << p;
  }
}

TEST(PlanarDecoding, ARunPastTheLineEndGoesOnInTheNextLine) {
  VideoAdapter video;
  EGA10INIT(video);
  Bytes data;
  for (int i = 0; i < 5; ++i) {
    data.insert(data.end(), {0xFF, 0x01});  // 315 bytes
  }
  data.insert(data.end(), {0xCA, 0x66});  // 10 bytes: 5 end line 0, 5 start line 1
  data.insert(data.end(), {0xFF, 0x02, 0xFF, 0x02, 0xFF, 0x02, 0xFF, 0x02, 0xFF, 0x02});
  EGA10SHOW(video, data, data.size());
  EXPECT_EQ(video.plane_byte(3, 74), 0x01);
  EXPECT_EQ(video.plane_byte(3, 75), 0x66);
  EXPECT_EQ(video.plane_byte(3, 79), 0x66);
  EXPECT_EQ(video.plane_byte(0, 80 + 4), 0x66);
  EXPECT_EQ(video.plane_byte(0, 80 + 5), 0x02);
  EXPECT_EQ(video.plane_byte(3, 80 + 79), 0x02);
}

TEST(PlanarDecoding, ARunWhoseMarkerIsTheLastCountedByteDrawsNoLine) {
  Bytes data;
  for (int i = 0; i < 5; ++i) {
    data.insert(data.end(), {0xFF, 0x01});
  }
  data.insert(data.end(), {0xC5, 0x02});
  // With the shorter count the value byte is present but not counted. Mode 13h decoding would
  // still read it; here the run is lost, the line stays at 315 bytes and nothing is drawn.
  for (const std::size_t count : {data.size() - 1, data.size()}) {
    VideoAdapter video;
    VGA12INIT(video);
    VGA12SHOW(video, data, count);
    EXPECT_EQ(video.plane_byte(0, 0), count == data.size() ? 0x01 : 0x00) << count;
    EXPECT_EQ(video.plane_byte(3, 79), count == data.size() ? 0x02 : 0x00) << count;
  }
}

TEST(PlanarDecoding, LinesPastTheSegmentAreDropped) {
  VideoAdapter video;
  VGA12INIT(video);
  Bytes data;
  for (int line = 0; line < 900; ++line) {
    const Bytes l = planar_line(line);
    data.insert(data.end(), l.begin(), l.end());
  }
  VGA12SHOW(video, data, data.size());
  // Line 819 starts at 65,520 and only its first 16 bytes fit.
  EXPECT_EQ(video.plane_byte(0, 65535), 0x10 + 819 % 16);
  EXPECT_EQ(video.plane_byte(0, 0), 0x10);
}

TEST(ShowRoutines, HandTheirPictureToTheMonitor) {
  HeadlessConsole h;
  VideoAdapter video(&h.console);
  VGA13MODE(video);
  Bytes palette{0, 0, 0, 255, 255, 255};
  SETVGAPAL(video, palette, 2);
  VGA13SHOW(video, Bytes{0x00, 0x01}, 2);
  ASSERT_TRUE(h.display.showing_picture());
  EXPECT_EQ(h.display.picture().width, 320);
  // Pixel 1 uses colour 1, stored as 63 per channel, which the monitor shows as full 0xFF.
  EXPECT_EQ(h.display.picture().at(1, 0), 0xFFFFFFu);
  EXPECT_EQ(h.display.picture().at(0, 0), 0x000000u);
}

}  // namespace
}  // namespace tavorin
