// Fuzz target for the terminal's picture encoders. The input is a PCX file, decoded by the
// splash loader as the program does; an input the loader refuses is taken as raw pixels. The
// picture is then fitted, scaled and encoded as half-blocks (both colour depths), kitty and
// sixel, for a terminal size taken from the header's origin fields (which the loader does not
// read; 0 stands for 80x25).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "backends/terminal/picture_encoding.h"
#include "backends/terminal/sixel_encoding.h"
#include "console/file_services.h"
#include "native/video_adapter.h"
#include "splash/graphics_drivers.h"
#include "splash/pcx_loader.h"

namespace {

tavorin::VideoAdapter& adapter() {
  static tavorin::VideoAdapter video;
  return video;
}

tavorin::RgbImage raw_picture(std::span<const std::uint8_t> bytes) {
  tavorin::RgbImage image;
  image.width = bytes.size() > 0 ? 1 + bytes[0] % 64 : 1;
  image.height = bytes.size() > 1 ? 1 + bytes[1] % 48 : 1;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::size_t at = 2 + 3 * i;
    if (at + 2 < bytes.size()) {
      image.pixels[i] =
          static_cast<std::uint32_t>(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
    }
  }
  return image;
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavorin;
  using namespace tavorin::terminal;
  const std::span<const std::uint8_t> bytes(data, size);
  VideoAdapter& video = adapter();
  TXTMODE(video);
  MemoryFile file(bytes);
  const RgbImage picture =
      load_pcx(video, file) == pcx_result::kShown ? video.picture() : raw_picture(bytes);
  if (picture.width <= 0 || picture.height <= 0) {
    std::abort();
  }

  const auto field = [&](std::size_t at) { return at < size ? data[at] : std::uint8_t{0}; };
  const int columns = field(4) == 0 ? 80 : 1 + field(4) % 240;
  const int rows = field(5) == 0 ? 25 : 1 + field(5) % 100;
  const std::uint8_t flags = field(6);

  // Half-blocks: two pixel rows per cell row.
  const Rect cells = fit_four_by_three(columns, rows * 2, 1.0);
  if (cells.width < 0 || cells.height < 0 || cells.x < 0 || cells.y < 0 ||
      cells.x + cells.width > columns || cells.y + cells.height > rows * 2) {
    std::abort();
  }
  const RgbImage canvas = compose_on_black(picture, columns, rows * 2, cells);
  if (canvas.width != columns || canvas.height != rows * 2 ||
      canvas.pixels.size() != static_cast<std::size_t>(columns) * rows * 2) {
    std::abort();
  }
  const std::string blocks = encode_half_blocks(canvas, (flags & 1) != 0);
  if (count(blocks, "\xE2\x96\x80") != static_cast<std::size_t>(columns) * rows) {
    std::abort();
  }

  // Kitty: the picture at a small pixel size, in chunks the protocol allows.
  const int width = 1 + field(7) % 96;
  const int height = 1 + (width * 3) / 4;
  const RgbImage scaled = scale_image(picture, width, height);
  if (scaled.width != width || scaled.height != height) {
    std::abort();
  }
  const std::string kitty = encode_kitty(scaled, columns, rows);
  for (std::size_t at = kitty.find(';'); at != std::string::npos; at = kitty.find(';', at + 1)) {
    const std::size_t end = kitty.find('\033', at);
    if (end == std::string::npos || end - at - 1 > 4096) {
      std::abort();
    }
    at = end;
  }

  // Sixel through libsixel: slow, so only on a fraction of inputs.
  if ((flags & 0x30) == 0x30) {
    const std::string sixel = encode_sixel(scaled);
    if (!sixel.empty() && sixel.find("\033P") != 0) {
      std::abort();
    }
  }
  return 0;
}
