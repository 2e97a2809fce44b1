#include "splash/pcx_loader.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "console/file_services.h"
#include "splash_support.h"
#include "support/headless/headless_console.h"

namespace tavorin {
namespace {

using testing::Bytes;
using testing::fixture;
using testing::pcx_header;
using testing::read_bytes;

int load(VideoAdapter& video, const Bytes& bytes) {
  MemoryFile file(bytes);
  return load_pcx(video, file);
}

constexpr std::uint64_t kHundredGigabytes = std::uint64_t{100} << 30;

// A file of any size whose every byte past the header is `fill`; counts what is read of it.
class EndlessFile final : public ReadableFile {
 public:
  EndlessFile(Bytes header, std::uint64_t size, std::uint8_t fill)
      : header_(std::move(header)), size_(size), fill_(fill) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::uint64_t left = size_ - position_;
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
    for (std::size_t i = 0; i < count; ++i, ++position_) {
      buffer[i] = position_ < header_.size() ? header_[position_] : fill_;
    }
    bytes_read_ += count;
    return count;
  }
  void seek_from_start(std::uint64_t offset) override { position_ = std::min(offset, size_); }
  void seek_from_end(std::uint64_t back) override { position_ = size_ - std::min(back, size_); }
  std::uint64_t size() const override { return size_; }

  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  Bytes header_;
  std::uint64_t size_;
  std::uint8_t fill_;
  std::uint64_t position_ = 0;
  std::uint64_t bytes_read_ = 0;
};

// The test pictures (drawn by tools/make_splash):
//   vga320x200.pcx  pixel (x, y) = x / 20 + 16 * (y / 25); palette i = (255 - i, i, 37 i mod 256)
//   vga640x480.pcx  colour (x, y) = (x / 80 + y / 30) mod 16
//   ega640x350.pcx  colour (x, y) = (x / 80 + y / 25) mod 16
//   both 16-colour headers: colour i = (16 i, 255 - 16 i, 17 i) except
//   1 = (255, 0, 0), 2 = (128, 128, 128), 3 = (64, 64, 64), 4 = (63, 63, 63)

TEST(FastPcx, Shows320x200With256ColoursInMode13) {
  HeadlessConsole h;
  VideoAdapter video(&h.console);
  ASSERT_EQ(FASTPCX(video, fixture("vga320x200.pcx")), pcx_result::kShown);
  EXPECT_EQ(video.mode(), video_mode::kVga320x200);
  EXPECT_EQ(video.dac(0), (DacColor{63, 0, 0}));
  EXPECT_EQ(video.dac(5), (DacColor{62, 1, 46}));
  EXPECT_EQ(video.dac(255), (DacColor{0, 63, 54}));
  EXPECT_EQ(video.linear_byte(0), 0);
  EXPECT_EQ(video.linear_byte(319), 15);
  EXPECT_EQ(video.linear_byte(25 * 320 + 20), 17);
  EXPECT_EQ(video.linear_byte(63999), 127);
  // The palette marker, the last byte of the data, lands just past the picture.
  EXPECT_EQ(video.linear_byte(64000), 12);
  EXPECT_EQ(video.linear_byte(64001), 0);

  ASSERT_TRUE(h.display.showing_picture());
  const RgbImage& shown = h.display.picture();
  ASSERT_EQ(shown.width, 320);
  ASSERT_EQ(shown.height, 200);
  EXPECT_EQ(shown.at(25, 30), 0xEE1075u);  // colour 17: DAC (59, 4, 29)
  EXPECT_EQ(shown.at(0, 0), 0xFF0000u);
}

TEST(FastPcx, Shows640x480In16ColoursInMode12WithTheHeaderColoursInTheDac) {
  HeadlessConsole h;
  VideoAdapter video(&h.console);
  ASSERT_EQ(FASTPCX(video, fixture("vga640x480.pcx")), pcx_result::kShown);
  EXPECT_EQ(video.mode(), video_mode::kVga640x480);
  EXPECT_EQ(video.dac(1), (DacColor{63, 0, 0}));
  EXPECT_EQ(video.dac(5), (DacColor{20, 43, 21}));
  EXPECT_EQ(video.dac(15), (DacColor{60, 3, 63}));
  EXPECT_EQ(video.dac(16), standard_dac_colors()[16]);
  EXPECT_EQ(video.palette_register(6), 0x14);

  // Line 0, pixels 80-87: colour 1.
  EXPECT_EQ(video.plane_byte(0, 10), 0xFF);
  EXPECT_EQ(video.plane_byte(1, 10), 0x00);
  // Line 479, pixels 632-639: colour (7 + 15) mod 16 = 6.
  const std::uint8_t last[4] = {0x00, 0xFF, 0xFF, 0x00};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(video.plane_byte(p, 38399), last[p]) << p;
    EXPECT_EQ(video.plane_byte(p, 38400), 0) << p;
  }

  const RgbImage& shown = h.display.picture();
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  EXPECT_EQ(shown.at(100, 45), 0x818181u);  // colour 2: (128, 128, 128) -> DAC 32
  EXPECT_EQ(shown.at(0, 30), 0xFF0000u);    // colour 1
}

TEST(FastPcx, Shows640x350In16ColoursInMode10WithTheHeaderColoursInThePalette) {
  HeadlessConsole h;
  VideoAdapter video(&h.console);
  ASSERT_EQ(FASTPCX(video, fixture("ega640x350.pcx")), pcx_result::kShown);
  EXPECT_EQ(video.mode(), video_mode::kEga640x350);
  EXPECT_EQ(video.palette_register(0), 0x12);  // (0, 255, 0)
  EXPECT_EQ(video.palette_register(1), 0x24);
  EXPECT_EQ(video.palette_register(2), 0x07);
  EXPECT_EQ(video.palette_register(3), 0x38);
  EXPECT_EQ(video.palette_register(4), 0x00);
  EXPECT_EQ(video.dac(1), standard_dac_colors()[1]);
  // Line 349, pixels 632-639: colour (7 + 13) mod 16 = 4.
  EXPECT_EQ(video.plane_byte(2, 27999), 0xFF);
  EXPECT_EQ(video.plane_byte(0, 27999), 0x00);

  const RgbImage& shown = h.display.picture();
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 350);
  EXPECT_EQ(shown.at(0, 25), 0xFF0000u);   // colour 1 -> 0x24
  EXPECT_EQ(shown.at(85, 25), 0xAAAAAAu);  // colour 2 -> 0x07
  EXPECT_EQ(shown.at(0, 0), 0x00FF00u);    // colour 0 -> 0x12
}

TEST(FastPcx, OriginOffsetsAreNotRead) {
  for (const char* name : {"vga320x200.pcx", "vga640x480.pcx", "ega640x350.pcx"}) {
    const Bytes original = read_bytes(fixture(name));
    Bytes moved = original;
    moved[4] = 5;
    moved[6] = 7;
    moved[7] = 1;
    VideoAdapter a;
    VideoAdapter b;
    ASSERT_EQ(load(a, original), pcx_result::kShown) << name;
    ASSERT_EQ(load(b, moved), pcx_result::kShown) << name;
    EXPECT_EQ(a.picture().pixels, b.picture().pixels) << name;
  }
}

TEST(FastPcx, RefusesWhatIsNotOneOfTheThreeKinds) {
  struct Case {
    const char* name;
    int bits_per_pixel, x_max, y_max;
  };
  const Case cases[] = {{"320 wide", 8, 320, 199},      {"8-bit 640x480", 8, 639, 479},
                        {"1-bit 320x200", 1, 319, 199}, {"4 bits", 4, 639, 479},
                        {"640x400", 1, 639, 399},       {"high byte of Xmax", 8, 319 + 256, 199}};
  for (const Case& c : cases) {
    HeadlessConsole h;
    h.console.write_at(0, 0, "texto");
    VideoAdapter video(&h.console);
    Bytes file = pcx_header(c.bits_per_pixel, c.x_max, c.y_max);
    file.resize(2000, 0x41);
    EXPECT_EQ(load(video, file), pcx_result::kUnknownKind) << c.name;
    EXPECT_EQ(video.mode_sets(), 0) << c.name;
    EXPECT_FALSE(h.display.showing_picture()) << c.name;
    EXPECT_EQ(h.text(0, 0, 4), "texto") << c.name;
  }
  // Missing header bytes read as blanks: bits per pixel 32.
  VideoAdapter video;
  EXPECT_EQ(load(video, Bytes{10, 5, 1}), pcx_result::kUnknownKind);
}

TEST(FastPcx, RefusesAFirstByteOtherThanTenAndAnEmptyFile) {
  VideoAdapter video;
  Bytes file = read_bytes(fixture("vga640x480.pcx"));
  file[0] = 11;
  EXPECT_EQ(load(video, file), pcx_result::kNotPcx);
  EXPECT_EQ(load(video, Bytes{}), pcx_result::kNotPcx);
  EXPECT_EQ(video.mode_sets(), 0);

  testing::TempDir dir;
  testing::write_bytes(dir.path() / "EMPTY.PCX", {});
  EXPECT_EQ(FASTPCX(video, dir.path() / "EMPTY.PCX"), pcx_result::kNotPcx);
}

TEST(FastPcx, AFileThatDoesNotOpenGivesOne) {
  VideoAdapter video;
  testing::TempDir dir;
  EXPECT_EQ(FASTPCX(video, dir.path() / "NADA.PCX"), pcx_result::kNotOpened);
  EXPECT_EQ(FASTPCX(video, dir.path()), pcx_result::kNotOpened);  // a directory
  EXPECT_EQ(video.mode_sets(), 0);
}

TEST(FastPcx, FilesTooShortForTheirKindAreShownWithWhatTheyHold) {
  // A 256-colour file of header and palette only, and one shorter than its palette.
  Bytes with_palette = pcx_header(8, 319, 199);
  with_palette.resize(128 + 768, 0x80);
  VideoAdapter video;
  EXPECT_EQ(load(video, with_palette), pcx_result::kShown);
  EXPECT_EQ(video.dac(255), (DacColor{32, 32, 32}));
  EXPECT_EQ(video.linear_byte(0), 0);

  Bytes short_palette = pcx_header(8, 319, 199);
  short_palette.resize(300, 0x40);
  EXPECT_EQ(load(video, short_palette), pcx_result::kShown);
  EXPECT_EQ(video.dac(0), (DacColor{2, 0, 0}));  // the file's first bytes: 10, 0, 0
  EXPECT_EQ(video.dac(99), (DacColor{16, 16, 16}));
  EXPECT_EQ(video.dac(100), (DacColor{0, 0, 0}));

  // Planar headers alone, and cut off within the header.
  EXPECT_EQ(load(video, pcx_header(1, 639, 479)), pcx_result::kShown);
  Bytes cut = pcx_header(1, 639, 349);
  cut.resize(20);
  EXPECT_EQ(load(video, cut), pcx_result::kShown);
  EXPECT_EQ(video.palette_register(0), 0x00);  // 0, 0, 0 from the file
  EXPECT_EQ(video.palette_register(1), 0x00);  // 0 and then blanks (32): all level 0
}

TEST(FastPcx, DataOverSixtyFourKilobytesIsDecodedWhole) {
  // 700 literal lines of the 640x480 kind: 224,000 bytes of data.
  Bytes file = pcx_header(1, 639, 479);
  for (int line = 0; line < 700; ++line) {
    file.insert(file.end(), 320, static_cast<std::uint8_t>(line % 0xC0));
  }
  VideoAdapter video;
  ASSERT_EQ(load(video, file), pcx_result::kShown);
  EXPECT_EQ(video.plane_byte(0, 479 * 80), 479 % 0xC0);
  EXPECT_EQ(video.plane_byte(3, 699 * 80 + 79), 699 % 0xC0);
  EXPECT_EQ(video.plane_byte(0, 700 * 80), 0);
}

// However long the file, no more is read than twice the picture's decoded size (each byte a
// run of one), besides the header and the 256-colour palette.
TEST(FastPcx, AHugeFileIsReadOnlyAsFarAsItsKindCanUse) {
  struct Case {
    const char* name;
    int bits_per_pixel, x_max, y_max;
    std::uint64_t most_read;
  };
  const Case cases[] = {{"320x200", 8, 319, 199, 128 + 2 * 64000 + 768},
                        {"640x480", 1, 639, 479, 128 + 2 * 480 * 320},
                        {"640x350", 1, 639, 349, 128 + 2 * 350 * 320}};
  for (const Case& c : cases) {
    EndlessFile file(pcx_header(c.bits_per_pixel, c.x_max, c.y_max), kHundredGigabytes, 0x2A);
    VideoAdapter video;
    ASSERT_EQ(load_pcx(video, file), pcx_result::kShown) << c.name;
    EXPECT_LE(file.bytes_read(), c.most_read) << c.name;
    const std::uint8_t first =
        c.bits_per_pixel == 8 ? video.linear_byte(0) : video.plane_byte(3, 0);
    EXPECT_EQ(first, 0x2A) << c.name;
  }
}

// A sparse file of 100 GB holding only a header (and, for 256 colours, a palette at its end).
TEST(FastPcx, AHugeSparseFileOnDiskIsShownAtOnce) {
  for (const char* name : {"vga320x200.pcx", "vga640x480.pcx", "ega640x350.pcx"}) {
    testing::TempDir dir;
    const std::filesystem::path path = dir.path() / "TAVORIN.DRV";
    Bytes header = read_bytes(fixture(name));
    header.resize(128);
    testing::write_bytes(path, header);
    std::error_code error;
    std::filesystem::resize_file(path, kHundredGigabytes, error);
    if (error) {
      GTEST_SKIP() << "no sparse file of 100 GB here: " << error.message();
    }
    {
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(static_cast<std::streamoff>(kHundredGigabytes - 768));
      file.write(std::string(768, '\x80').data(), 768);
    }
    HeadlessConsole h;
    VideoAdapter video(&h.console);
    ASSERT_EQ(FASTPCX(video, path), pcx_result::kShown) << name;
    EXPECT_TRUE(h.display.showing_picture()) << name;
    if (header[3] == 8) {
      EXPECT_EQ(video.dac(255), (DacColor{32, 32, 32}));
    }
  }
}

// What is not a regular file does not open, and opening it does not wait (a FIFO with no
// writer would block an ordinary open for ever).
TEST(FastPcx, AFifoADeviceOrADirectoryIsNotOpened) {
  testing::TempDir dir;
  const std::filesystem::path fifo = dir.path() / "FIFO.DRV";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path device = dir.path() / "ZERO.DRV";
  std::filesystem::create_symlink("/dev/zero", device);
  for (const std::filesystem::path& path : {fifo, device, dir.path()}) {
    EXPECT_FALSE(DiskFile(path).is_open()) << path;
    VideoAdapter video;
    EXPECT_EQ(FASTPCX(video, path), pcx_result::kNotOpened) << path;
    EXPECT_EQ(video.mode_sets(), 0) << path;
  }
}

TEST(FastPcx, TheLoadedPictureIsTheSameFromDiskAndFromMemory) {
  const Bytes bytes = read_bytes(fixture("ega640x350.pcx"));
  VideoAdapter from_disk;
  VideoAdapter from_memory;
  ASSERT_EQ(FASTPCX(from_disk, fixture("ega640x350.pcx")), pcx_result::kShown);
  ASSERT_EQ(load(from_memory, bytes), pcx_result::kShown);
  EXPECT_EQ(from_disk.picture().pixels, from_memory.picture().pixels);
}

}  // namespace
}  // namespace tavorin
