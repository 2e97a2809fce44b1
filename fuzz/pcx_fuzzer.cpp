// Feeds arbitrary bytes to the PCX loader as a whole file, and straight to the palette routines
// and the decoders with counts that need not match the data. Every access must stay inside the
// input, the routines' buffers and video memory.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/file_services.h"
#include "native/video_adapter.h"
#include "splash/graphics_drivers.h"
#include "splash/pcx_loader.h"

namespace {

tavorin::VideoAdapter& adapter() {
  // One adapter for the whole run: building 256 KiB of video memory per input would dominate.
  // The text mode set at the start of each input clears it and reloads the standard colours.
  static tavorin::VideoAdapter video;
  return video;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavorin;
  const std::span<const std::uint8_t> bytes(data, size);
  VideoAdapter& video = adapter();

  TXTMODE(video);
  MemoryFile file(bytes);
  load_pcx(video, file);

  if (size < 3) {
    return 0;
  }
  // The first three bytes choose a count, the rest is the data.
  const std::size_t count = static_cast<std::size_t>(bytes[0] | bytes[1] << 8) * (bytes[2] & 0x0F);
  const std::span<const std::uint8_t> rest = bytes.subspan(3);
  std::vector<std::uint8_t> table(rest.begin(), rest.end());

  switch (bytes[2] >> 6) {
    case 0:
      VGA13MODE(video);
      SETVGAPAL(video, table, bytes[0] | bytes[1] << 8);
      VGA13SHOW(video, rest, count);
      break;
    case 1:
      VGA12INIT(video);
      SETVGAPAL(video, table, static_cast<std::int16_t>(bytes[0] | bytes[1] << 8));
      VGA12SHOW(video, rest, count);
      break;
    case 2:
      EGA10INIT(video);
      SETEGAPAL(video, rest);
      EGA10SHOW(video, rest, count);
      break;
    default:
      // The monitor's view of whatever the loader left behind.
      static_cast<void>(video.picture());
      break;
  }
  return 0;
}
