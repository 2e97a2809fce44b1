/*
 * Writes an image through libpng one row at a time, unpacking each pixel into three bytes in a
 * reused buffer. The file handle closes itself on every return, while the libpng structs are
 * destroyed by hand on each path that created them.
 */
#include "render_screen/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tavorin {

bool write_png(const RgbImage& image, const std::string& path, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                             &std::fclose);
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null info covers both failures, since it is also left null when png itself could not be
  // created.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  // libpng reports failures by longjmp; nothing with a destructor is made after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.at(x, y);
      const auto at = static_cast<std::size_t>(x) * 3;
      // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts drop higher
      // bits, so 0xFF8040 becomes FF, 80, 40.
      row[at] = static_cast<png_byte>(rgb >> 16);
      row[at + 1] = static_cast<png_byte>(rgb >> 8);
      row[at + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace tavorin
