/*
 * Works out how a terminal can show pictures and builds the text that draws them. The bytes from
 * capability_query() bring answers that parse_query_reply() reduces to flags, and
 * choose_picture_method() picks a method from those. Pixels go through scale_image(), directly or
 * by way of compose_on_black(), and the encoders turn an image into one string of escape
 * sequences. Nothing is written to the terminal here and no state is kept between calls, so the
 * results can be compared byte for byte.
 */
#include "backends/terminal/picture_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace tavorin::terminal {
namespace {

constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
// The start of a good answer; its id must stay the same as the i=31 sent in the query, or the
// reply is not recognised.
constexpr std::string_view kKittyOk = "\033_Gi=31;OK";
constexpr std::string_view kDeviceAttributes = "\033[c";
constexpr std::string_view kQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[c";
constexpr std::string_view kUpperHalfBlock = "\u2580";

int red(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int green(std::uint32_t rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

void append_number(std::string& out, int number) {
  out += std::to_string(number);
}

// Appends the SGR that sets the foreground (38) or background (48) to `rgb`.
void append_color(std::string& out, int which, std::uint32_t rgb, bool true_color) {
  out += "\033[";
  append_number(out, which);
  if (true_color) {
    out += ";2;";
    append_number(out, red(rgb));
    out += ';';
    append_number(out, green(rgb));
    out += ';';
    append_number(out, blue(rgb));
  } else {
    out += ";5;";
    append_number(out, xterm256_index(rgb));
  }
  out += 'm';
}

int squared_distance(int r1, int g1, int b1, std::uint32_t rgb) {
  const int dr = r1 - red(rgb);
  const int dg = g1 - green(rgb);
  const int db = b1 - blue(rgb);
  return dr * dr + dg * dg + db * db;
}

// The steps are uneven (95 first, then 40 each), so the nearest one is searched for, not computed
// by division.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The strict comparison leaves a tie with the lower step: 115 is 20 away from both 95 and 135 and
// gives step 1.
int nearest_cube_step(int value) {
  int best = 0;
  for (int step = 1; step < 6; ++step) {
    if (std::abs(kCubeLevels[static_cast<std::size_t>(step)] - value) <
        std::abs(kCubeLevels[static_cast<std::size_t>(best)] - value)) {
      best = step;
    }
  }
  return best;
}

// Bytes pass through unsigned char so that values from 0x80 up are not sign-extended into the
// other bits of the group. One byte left over gives two letters and "==" (0xFF becomes "/w=="),
// two give three letters and "=".
void append_base64(std::string& out, const std::string& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const auto n = (static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 2]));
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) {
      n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    }
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
}

}  // namespace

std::string_view capability_query() {
  // Only the lengths are compared, so an edit to either part must be repeated by hand in kQuery.
  static_assert(kQuery.size() == kKittyQuery.size() + kDeviceAttributes.size());
  return kQuery;
}

// Can be called again as bytes accumulate: the kitty flag may be set while `complete` is still
// false. A sequence that starts like the DA1 answer but does not end in "c" is passed over and the
// search resumes one byte after its start.
QueryReply parse_query_reply(std::string_view bytes) {
  QueryReply reply;
  reply.kitty = bytes.find(kKittyOk) != std::string_view::npos;
  // DA1 answer: ESC [ ? Ps ; ... c
  for (std::size_t start = bytes.find("\033[?"); start != std::string_view::npos;
       start = bytes.find("\033[?", start + 1)) {
    std::size_t at = start + 3;
    int parameter = 0;
    bool has_digits = false;
    bool sixel = false;
    while (at < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
      if (bytes[at] == ';') {
        // The whole number must be 4, so 64 or 14 does not count as sixel.
        sixel = sixel || (has_digits && parameter == 4);
        parameter = 0;
        has_digits = false;
      } else {
        // The cap keeps a long run of digits from overflowing int, and a capped value can never be
        // mistaken for 4.
        parameter = std::min(parameter * 10 + (bytes[at] - '0'), 100000);
        has_digits = true;
      }
      ++at;
    }
    if (at < bytes.size() && bytes[at] == 'c') {
      reply.complete = true;
      // The last parameter has no ";" after it, so it is tested here: in "?62;4c" the 4 is seen
      // only at this point.
      reply.sixel = sixel || (has_digits && parameter == 4);
      break;
    }
  }
  return reply;
}

PictureMethod choose_picture_method(const QueryReply& reply, bool inside_tmux,
                                    std::string_view colorterm) {
  // When both protocols are reported, kitty wins.
  if (!inside_tmux) {
    if (reply.kitty) {
      return PictureMethod::kKitty;
    }
    if (reply.sixel) {
      return PictureMethod::kSixel;
    }
  }
  const bool true_color = colorterm == "truecolor" || colorterm == "24bit";
  return true_color ? PictureMethod::kHalfBlocksTrueColor : PictureMethod::kHalfBlocks256;
}

Rect bounded_picture_size(const RgbImage& picture, int width, int height) {
  const double wide = std::max(width, 1);
  const double tall = std::max(height, 1);
  // One factor serves both sides, so the area's shape survives. A 320 x 200 picture in a 2560 x
  // 1000 area gives 0.5 and 0.8; the smaller makes it 1280 x 500. The max() calls also keep the
  // divisors from being zero.
  const double shrink = std::min({1.0, kMaxPictureScale * std::max(picture.width, 1) / wide,
                                  kMaxPictureScale * std::max(picture.height, 1) / tall});
  return {0, 0, std::max(1, static_cast<int>(std::lround(wide * shrink))),
          std::max(1, static_cast<int>(std::lround(tall * shrink)))};
}

RgbImage scale_image(const RgbImage& image, int width, int height) {
  RgbImage out;
  if (width <= 0 || height <= 0) {
    return out;
  }
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  // A source with no size or too few pixels yields a black image of the requested size, so at() is
  // never asked for pixels that are not there.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return out;
  }
  for (int y = 0; y < height; ++y) {
    // The products are long long because coordinate times size can exceed int. Shrinking 5 rows to
    // 2 averages rows 0-1 and 2-4; enlarging 2 to 4 would leave empty ranges, so y1 is at least y0
    // + 1 and each row is used twice.
    const int y0 = static_cast<int>(static_cast<long long>(y) * image.height / height);
    const int y1 =
        std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * image.height / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * image.width / width);
      const int x1 =
          std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * image.width / width));
      long r = 0;
      long g = 0;
      long b = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t rgb = image.at(sx, sy);
          r += red(rgb);
          g += green(rgb);
          b += blue(rgb);
        }
      }
      const long count = static_cast<long>(y1 - y0) * (x1 - x0);
      const auto mean = [count](long sum) {
        // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
        return static_cast<std::uint32_t>((sum + count / 2) / count);
      };
      out.pixels[static_cast<std::size_t>(y) * width + x] =
          (mean(r) << 16) | (mean(g) << 8) | mean(b);
    }
  }
  return out;
}

RgbImage compose_on_black(const RgbImage& picture, int width, int height, Rect where) {
  RgbImage canvas;
  canvas.width = std::max(width, 0);
  canvas.height = std::max(height, 0);
  canvas.pixels.assign(static_cast<std::size_t>(canvas.width) * canvas.height, 0);
  const RgbImage scaled = scale_image(picture, where.width, where.height);
  for (int y = 0; y < scaled.height; ++y) {
    // `where` may reach outside the canvas: the picture is scaled to its full size first and then
    // cropped, not squeezed to fit.
    const int cy = where.y + y;
    if (cy < 0 || cy >= canvas.height) {
      continue;
    }
    for (int x = 0; x < scaled.width; ++x) {
      const int cx = where.x + x;
      if (cx >= 0 && cx < canvas.width) {
        canvas.pixels[static_cast<std::size_t>(cy) * canvas.width + cx] = scaled.at(x, y);
      }
    }
  }
  return canvas;
}

// Compares the best cube colour with the best grey. For 0x808080 the cube offers 135 per channel
// (index 102, distance 147) and the ramp exactly 128, so the result is 244.
int xterm256_index(std::uint32_t rgb) {
  const int r = nearest_cube_step(red(rgb));
  const int g = nearest_cube_step(green(rgb));
  const int b = nearest_cube_step(blue(rgb));
  const int cube_index = 16 + 36 * r + 6 * g + b;
  const int cube_distance = squared_distance(kCubeLevels[static_cast<std::size_t>(r)],
                                             kCubeLevels[static_cast<std::size_t>(g)],
                                             kCubeLevels[static_cast<std::size_t>(b)], rgb);
  // Grey ramp 232-255: levels 8, 18, ..., 238.
  const int mean = (red(rgb) + green(rgb) + blue(rgb)) / 3;
  // Means 3-12 map to level 8, 13-22 to 18, and so on; the clamp holds near-white at the last
  // level, 238.
  const int grey_step = std::clamp((mean - 3) / 10, 0, 23);
  const int grey_level = 8 + 10 * grey_step;
  const int grey_distance = squared_distance(grey_level, grey_level, grey_level, rgb);
  return grey_distance < cube_distance ? 232 + grey_step : cube_index;
}

std::string encode_half_blocks(const RgbImage& canvas, bool true_color) {
  std::string out;
  out.reserve(static_cast<std::size_t>(canvas.width) * canvas.height * 12);
  // Colours are sent only when they change, also across rows. This flag forces both out for the
  // first cell, since a black one would otherwise match the initial zeros and inherit whatever the
  // terminal had set.
  bool have_colors = false;
  std::uint32_t foreground = 0;
  std::uint32_t background = 0;
  for (int row = 0; row * 2 < canvas.height; ++row) {
    // Each row is positioned explicitly, so the drawing does not depend on how the terminal wraps
    // after the last column.
    out += "\033[";
    append_number(out, row + 1);
    out += ";1H";
    for (int x = 0; x < canvas.width; ++x) {
      const std::uint32_t top = canvas.at(x, row * 2);
      const std::uint32_t bottom = row * 2 + 1 < canvas.height ? canvas.at(x, row * 2 + 1) : 0;
      if (!have_colors || top != foreground) {
        append_color(out, 38, top, true_color);
      }
      if (!have_colors || bottom != background) {
        append_color(out, 48, bottom, true_color);
      }
      have_colors = true;
      foreground = top;
      background = bottom;
      out += kUpperHalfBlock;
    }
  }
  out += "\033[0m";
  return out;
}

std::string encode_kitty(const RgbImage& image, int columns, int rows) {
  std::string raw;
  raw.reserve(image.pixels.size() * 3);
  for (const std::uint32_t rgb : image.pixels) {
    raw += static_cast<char>(red(rgb));
    raw += static_cast<char>(green(rgb));
    raw += static_cast<char>(blue(rgb));
  }
  std::string payload;
  append_base64(payload, raw);

  // A multiple of 4, so no base64 group is split between chunks; a full chunk carries 1024 pixels.
  constexpr std::size_t kChunk = 4096;
  std::string out;
  std::size_t at = 0;
  // The loop body runs at least once, so an empty image still produces a closed transmission with
  // m=0.
  do {
    const std::size_t length = std::min(kChunk, payload.size() - at);
    const bool more = at + length < payload.size();
    out += "\033_G";
    // Only the first chunk describes the picture; later ones carry just the m flag, which is 0 on
    // the last. A 100 x 100 image makes 40000 characters, hence ten chunks.
    if (at == 0) {
      // Room enough for four ints of any value: 29 fixed characters, at most 11 for each number,
      // and the terminator.
      char header[96];
      std::snprintf(header, sizeof header, "a=T,f=24,s=%d,v=%d,c=%d,r=%d,C=1,q=2,", image.width,
                    image.height, columns, rows);
      out += header;
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, length);
    out += "\033\\";
    at += length;
  } while (at < payload.size());
  return out;
}

std::string_view kitty_delete_all() {
  // The capital A also frees the stored image data; a lowercase a would only take the pictures off
  // the screen.
  return "\033_Ga=d,d=A,q=2\033\\";
}

}  // namespace tavorin::terminal
