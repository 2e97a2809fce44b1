/*
 * Flattens packed pixels to RGB bytes and has libsixel choose a palette and encode them, with a
 * callback that collects the stream in the string encode_sixel returns.
 */
#include "backends/terminal/sixel_encoding.h"

#include <sixel.h>

#include <vector>

namespace tavorin::terminal {
namespace {

int append_output(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

}  // namespace

std::string encode_sixel(const RgbImage& image) {
  std::string out;
  // The cast widens before multiplying, so a large width times height cannot overflow int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return out;
  }
  std::vector<unsigned char> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels) {
    // Red comes first: 0x112233 becomes 0x11, 0x22, 0x33, and bits above 23 are dropped.
    rgb.push_back(static_cast<unsigned char>(pixel >> 16));
    rgb.push_back(static_cast<unsigned char>(pixel >> 8));
    rgb.push_back(static_cast<unsigned char>(pixel));
  }
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, append_output, &out, nullptr))) {
    return {};
  }
  bool ok = !SIXEL_FAILED(sixel_dither_new(&dither, 256, nullptr)) &&
            !SIXEL_FAILED(sixel_dither_initialize(dither, rgb.data(), image.width, image.height,
                                                  SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO,
                                                  SIXEL_REP_AUTO, SIXEL_QUALITY_AUTO));
  if (ok) {
    ok = !SIXEL_FAILED(sixel_encode(rgb.data(), image.width, image.height, 3, dither, output));
  }
  // Still null if sixel_dither_new failed before creating one.
  if (dither != nullptr) {
    sixel_dither_unref(dither);
  }
  sixel_output_unref(output);
  // A failed encode may already have appended part of a stream, which must not reach the terminal.
  if (!ok) {
    out.clear();
  }
  return out;
}

}  // namespace tavorin::terminal
