// Draws Tavorin's own PCX pictures: the splash picture (a Morse key under the product name) and
// the small exact pictures the tests and the fuzzer start from. Everything is drawn here, by
// code; no picture comes from anywhere else.
//
//   make_splash splash FILE [vga16|vga256|ega16]   the splash picture (default vga16)
//   make_splash fixtures DIR                       the test pictures
//   make_splash corpus DIR                         the fuzzer's starting inputs

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// A picture of colour numbers.
struct Indexed {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // The pixels start as colour 0 and are stored row by row.
  Indexed(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {}
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Drops pixels outside the picture, so shapes may hang over its edges. at() does no such check.
  void set(int x, int y, std::uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      at(x, y) = c;
    }
  }
};

// The kind fixes the picture size written by header(): 320x200, 640x480 and 640x350 in this order.
// The first stores a byte per pixel, the other two four planes of one bit.
enum class Kind { kVga256, kVga16, kEga16 };

// Low byte first: 639 = 0x027F becomes 7F 02. It overwrites, so both bytes must already exist.
void put16(Bytes& out, std::size_t offset, int value) {
  out[offset] = static_cast<std::uint8_t>(value & 0xFF);
  out[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Run-length encodes one scan line; runs never cross its end.
void encode_line(Bytes& out, const std::vector<std::uint8_t>& line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const std::uint8_t value = line[i];
    std::size_t run = 1;
    // A run stops at 63 because the count shares its byte with the two marker bits: 70 equal bytes
    // become FF v C7 v.
    while (i + run < line.size() && line[i + run] == value && run < 63) {
      ++run;
    }
    // A lone byte from 0xC0 up would be read back as a count, so it is written as a run of one: C5
    // becomes C1 C5, while a lone 05 stays as it is.
    if (run > 1 || value >= 0xC0) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    }
    out.push_back(value);
    i += run;
  }
}

Bytes header(Kind kind, const std::vector<Rgb>& palette16) {
  Bytes h(128, 0);
  const bool planar = kind != Kind::kVga256;
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = planar ? 1 : 8;
  // These are the last column and row, not the width and height. The first column and row, before
  // them, stay 0 from the fill.
  put16(h, 8, planar ? 639 : 319);
  put16(h, 10, kind == Kind::kVga256 ? 199 : kind == Kind::kVga16 ? 479 : 349);
  put16(h, 12, 96);
  put16(h, 14, 96);
  // A palette of fewer than 16 colours leaves the rest black. For kVga256 the caller passes none,
  // as its colours go after the pixels.
  for (std::size_t i = 0; i < 16 && i < palette16.size(); ++i) {
    h[16 + 3 * i] = palette16[i].r;
    h[17 + 3 * i] = palette16[i].g;
    h[18 + 3 * i] = palette16[i].b;
  }
  h[65] = planar ? 4 : 1;
  // Bytes per line of one plane: 640 / 8 = 80. It must agree with what encode() gathers for each
  // line.
  put16(h, 66, planar ? 80 : 320);
  put16(h, 68, 1);
  return h;
}

// The whole PCX file of `picture`, whose size must match `kind`.
Bytes encode(Kind kind, const Indexed& picture, const std::vector<Rgb>& palette) {
  Bytes out = header(kind, kind == Kind::kVga256 ? std::vector<Rgb>{} : palette);
  std::vector<std::uint8_t> line;
  for (int y = 0; y < picture.height; ++y) {
    // All four planes of a line are gathered before encoding, so a run may pass from one plane to
    // the next but not from one line to the next.
    line.clear();
    if (kind == Kind::kVga256) {
      for (int x = 0; x < picture.width; ++x) {
        line.push_back(picture.at(x, y));
      }
    } else {
      // Plane n holds bit n of each colour number, with the leftmost pixel in bit 0x80. Colour 5
      // sets its bit in planes 0 and 2. Colours above 15 would lose their high bits, and a width
      // that is no multiple of 8 its last pixels.
      for (int plane = 0; plane < 4; ++plane) {
        for (int byte = 0; byte < picture.width / 8; ++byte) {
          std::uint8_t bits = 0;
          for (int k = 0; k < 8; ++k) {
            if ((picture.at(byte * 8 + k, y) >> plane) & 1) {
              bits = static_cast<std::uint8_t>(bits | (0x80 >> k));
            }
          }
          line.push_back(bits);
        }
      }
    }
    encode_line(out, line);
  }
  if (kind == Kind::kVga256) {
    // The marker 12 and 768 colour bytes make a tail of 769 bytes. It always has 256 entries, with
    // black for those the palette lacks.
    out.push_back(12);
    for (std::size_t i = 0; i < 256; ++i) {
      const Rgb c = i < palette.size() ? palette[i] : Rgb{};
      out.push_back(c.r);
      out.push_back(c.g);
      out.push_back(c.b);
    }
  }
  return out;
}

bool write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // This also catches a file that could not be opened, since writing to it leaves the stream
  // failed.
  if (!file) {
    std::cerr << "make_splash: cannot write " << path << '\n';
    return false;
  }
  return true;
}

// --- The splash picture ----------------------------------------------------------------------

// 5x7 block letters for the product name.
constexpr std::array<std::array<std::string_view, 7>, 7> kGlyphs{{
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."},  // V
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"},  // N
}};

namespace ink {
// Each number is a position in kSplashPalette, so the two must keep the same order. All are below
// 16 to fit the four planes.
constexpr std::uint8_t kNight = 0, kSky1 = 1, kSky2 = 2, kSky3 = 3, kWoodDark = 4, kWood = 5,
                       kWoodLight = 6, kBrassDark = 7, kBrass = 8, kBrassLight = 9, kSteel = 10,
                       kBlack = 11, kTitle = 12, kTitleShadow = 13, kMorse = 14, kWhite = 15;
}

const std::vector<Rgb> kSplashPalette{
    {8, 10, 24},    {16, 24, 64},  {24, 40, 96},   {40, 64, 128},   {72, 40, 16},    {120, 72, 32},
    {168, 112, 56}, {128, 96, 24}, {200, 160, 48}, {248, 224, 136}, {168, 176, 184}, {16, 16, 16},
    {255, 208, 64}, {96, 40, 0},   {96, 224, 255}, {255, 255, 255}};

// Draws into a picture it does not own, which must outlive it. Shapes end up in Indexed::set and
// so are clipped, and later ones cover earlier ones.
class Canvas {
 public:
  explicit Canvas(Indexed& picture) : p_(picture) {}

  // Both corners are included, so a block n wide ends at x0 + n - 1.
  void rect(int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        p_.set(x, y, c);
      }
    }
  }
  void ellipse(int cx, int cy, int rx, int ry, std::uint8_t c) {
    for (int y = -ry; y <= ry; ++y) {
      for (int x = -rx; x <= rx; ++x) {
        // A radius of 0 makes this 0 / 0, which compares false, and nothing is drawn. The smallest
        // radius used, sy(4), is still 1 at 200 lines.
        if (static_cast<double>(x * x) / (rx * rx) + static_cast<double>(y * y) / (ry * ry) <=
            1.0) {
          p_.set(cx + x, cy + y, c);
        }
      }
    }
  }
  void line(int x0, int y0, int x1, int y1, int half_width, std::uint8_t c) {
    // One step per pixel along the longer axis leaves no gaps. Equal end points give 0 steps,
    // hence the max() in the divisions, and draw a single square.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = x0 + (x1 - x0) * i / std::max(steps, 1);
      const int y = y0 + (y1 - y0) * i / std::max(steps, 1);
      rect(x - half_width, y - half_width, x + half_width, y + half_width, c);
    }
  }
  void text(int x0, int y0, int scale, std::string_view word, std::uint8_t c) {
    constexpr std::string_view kLetters = "TAVORIN";
    int x = x0;
    for (const char letter : word) {
      // kLetters and kGlyphs must list the letters in the same order. A letter outside TAVORIN is
      // not found and would index past the table, so words may use only these seven.
      const auto& glyph = kGlyphs[kLetters.find(letter)];
      for (int gy = 0; gy < 7; ++gy) {
        for (int gx = 0; gx < 5; ++gx) {
          if (glyph[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#') {
            rect(x + gx * scale, y0 + gy * scale, x + (gx + 1) * scale - 1,
                 y0 + (gy + 1) * scale - 1, c);
          }
        }
      }
      // Five glyph columns and one blank one.
      x += 6 * scale;
    }
  }

 private:
  Indexed& p_;
};

Indexed draw_splash(int width, int height) {
  Indexed picture(width, height);
  Canvas canvas(picture);
  // Sky: bands, dithered where they meet.
  for (int y = 0; y < height; ++y) {
    const int band = y * 4 / height;
    for (int x = 0; x < width; ++x) {
      const int next = std::min(band + 1, 3);
      const bool dither = (y * 4 % height) > height * 3 / 4 && (x + y) % 2 == 0;
      constexpr std::array<std::uint8_t, 4> kSky{ink::kNight, ink::kSky1, ink::kSky2, ink::kSky3};
      picture.at(x, y) = kSky[static_cast<std::size_t>(dither ? next : band)];
    }
  }
  // Positions are given for a 640x480 picture and scaled down by whole division: at 320x200,
  // sx(250) is 125 and sy(420) is 175.
  const auto sx = [width](int x) { return x * width / 640; };
  const auto sy = [height](int y) { return y * height / 480; };

  // Title with its shadow, and the name in Morse beneath it.
  const int scale = std::max(2, sy(12));
  // Seven letters of six columns, less the gap after the last: at scale 12 that is 504 - 12 = 492,
  // so the title starts at (640 - 492) / 2 = 74.
  const int title_width = 7 * 6 * scale - scale;
  const int title_x = (width - title_width) / 2;
  canvas.text(title_x + scale / 2, sy(30) + scale / 2, scale, "TAVORIN", ink::kTitleShadow);
  canvas.text(title_x, sy(30), scale, "TAVORIN", ink::kTitle);
  constexpr std::string_view kMorse = "- .- ...- --- .-. .. -.";
  const int unit = std::max(2, sx(6));
  int morse_width = 0;
  for (const char c : kMorse) {
    // Must add up to what the drawing loop below advances. A space counts 1 + 1 units here and
    // moves 2 there; with the gap after the sign before it, letters stand 3 units apart.
    morse_width += (c == '-' ? 3 : 1) * unit + unit;
  }
  int mx = (width - morse_width) / 2;
  const int my = sy(140);
  for (const char c : kMorse) {
    if (c == ' ') {
      mx += 2 * unit;
      continue;
    }
    const int length = (c == '-' ? 3 : 1) * unit;
    canvas.rect(mx, my, mx + length - 1, my + unit - 1, ink::kMorse);
    mx += length + unit;
  }

  // The key: a wooden base, two binding posts, the pivot yoke, the lever with its knob.
  canvas.ellipse(sx(320), sy(420), sx(250), sy(22), ink::kNight);  // shadow on the table
  canvas.rect(sx(90), sy(350), sx(550), sy(410), ink::kWood);
  canvas.rect(sx(90), sy(350), sx(550), sy(358), ink::kWoodLight);
  canvas.rect(sx(90), sy(400), sx(550), sy(410), ink::kWoodDark);
  for (const int post : {130, 510}) {
    canvas.rect(sx(post - 14), sy(322), sx(post + 14), sy(350), ink::kBrassDark);
    canvas.ellipse(sx(post), sy(322), sx(16), sy(6), ink::kBrassLight);
  }
  canvas.rect(sx(400), sy(300), sx(440), sy(350), ink::kBrassDark);  // yoke
  canvas.rect(sx(404), sy(300), sx(410), sy(350), ink::kBrass);
  canvas.ellipse(sx(420), sy(300), sx(12), sy(12), ink::kSteel);                     // pivot
  canvas.line(sx(200), sy(312), sx(500), sy(292), std::max(2, sy(6)), ink::kBrass);  // lever
  canvas.line(sx(200), sy(307), sx(500), sy(287), 1, ink::kBrassLight);
  canvas.rect(sx(240), sy(322), sx(252), sy(350), ink::kSteel);  // contact post
  canvas.ellipse(sx(246), sy(320), sx(10), sy(4), ink::kWhite);
  canvas.line(sx(470), sy(296), sx(470), sy(350), 2, ink::kSteel);  // spring post
  // Six slanted strokes, 8 apart, make the spring. The last ends at 344, just above the base at
  // 350.
  for (int turn = 0; turn < 6; ++turn) {
    canvas.line(sx(462), sy(300 + turn * 8), sx(478), sy(304 + turn * 8), 1, ink::kWhite);
  }
  canvas.ellipse(sx(190), sy(296), sx(44), sy(18), ink::kBlack);  // knob
  canvas.ellipse(sx(180), sy(290), sx(16), sy(5), ink::kSteel);
  canvas.rect(sx(186), sy(312), sx(196), sy(326), ink::kBrassDark);
  return picture;
}

std::vector<Rgb> splash_palette_256() {
  std::vector<Rgb> palette = kSplashPalette;
  // Colours 0 to 15 keep their numbers, so the same drawing serves each kind. The 240 added
  // entries are black.
  palette.resize(256);
  return palette;
}

// --- Test pictures ---------------------------------------------------------------------------
// Each is a pattern a test can compute back; they must stay as they are, since the tests check
// chosen offsets and colours of them.

Indexed vga256_pattern() {
  Indexed p(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Blocks of 20x25 pixels, 16 across and 8 down, each with its own colour from 0 to 127:
      // pixel (45, 60) is 2 + 16 * 2 = 34.
      p.at(x, y) = static_cast<std::uint8_t>(x / 20 + 16 * (y / 25));
    }
  }
  return p;
}

std::vector<Rgb> vga256_palette() {
  std::vector<Rgb> palette(256);
  for (std::size_t i = 0; i < 256; ++i) {
    // The blue value wraps at 256: entry 10 is 245, 10 and 370 - 256 = 114.
    palette[i] = Rgb{static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(i * 37)};
  }
  return palette;
}

Indexed planar_pattern(int height, int band_lines) {
  Indexed p(640, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Columns of 80 pixels shift by one colour at each band: with bands of 30 lines, pixel (170,
      // 65) is 2 + 2 = 4. The mask keeps the sum within 16 colours.
      p.at(x, y) = static_cast<std::uint8_t>((x / 80 + y / band_lines) & 15);
    }
  }
  return p;
}

std::vector<Rgb> planar_palette() {
  std::vector<Rgb> palette(16);
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = Rgb{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
                     static_cast<std::uint8_t>(i * 17)};
  }
  // The level table's corner cases, for the EGA picture.
  palette[1] = {255, 0, 0};
  // Entries 1 to 4 replace the computed colours, so a test cannot take them from the formula
  // above.
  palette[2] = {128, 128, 128};
  palette[3] = {64, 64, 64};
  palette[4] = {63, 63, 63};
  return palette;
}

bool write_fixtures(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  // Stops at the first file that cannot be written, leaving the later ones as they were.
  return write_file(dir / "vga320x200.pcx",
                    encode(Kind::kVga256, vga256_pattern(), vga256_palette())) &&
         write_file(dir / "vga640x480.pcx",
                    encode(Kind::kVga16, planar_pattern(480, 30), planar_palette())) &&
         write_file(dir / "ega640x350.pcx",
                    encode(Kind::kEga16, planar_pattern(350, 25), planar_palette()));
}

bool write_corpus(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const Bytes vga256 = encode(Kind::kVga256, vga256_pattern(), vga256_palette());
  const Bytes vga16 = encode(Kind::kVga16, planar_pattern(480, 30), planar_palette());
  const Bytes ega16 = encode(Kind::kEga16, planar_pattern(350, 25), planar_palette());
  // Data shorter than n is returned whole.
  const auto head = [](const Bytes& bytes, std::size_t n) {
    return Bytes(bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
  };
  std::vector<std::pair<std::string, Bytes>> inputs{
      {"empty", {}},
      {"mark_only", {10}},
      {"not_pcx", {11, 5, 1, 8}},
      {"vga256_full", vga256},
      {"vga256_header_only", head(vga256, 128)},
      {"vga16_first_lines", head(vga16, 128 + 600)},
      {"ega16_first_lines", head(ega16, 128 + 600)},
  };
  // A run marker as the very last byte, and runs that pass a line's end.
  Bytes marker_last = header(Kind::kVga16, planar_palette());
  // Each pair is a run of 63, so the six give 378 bytes where a line of four planes holds 320.
  for (int i = 0; i < 6; ++i) {
    marker_last.insert(marker_last.end(), {0xFF, 0xAA});
  }
  // A count of 5 with no value byte after it.
  marker_last.push_back(0xC5);
  inputs.emplace_back("vga16_marker_last", marker_last);
  Bytes small256 = header(Kind::kVga256, {});
  // A run of three, a plain byte, a run of length zero, and a count of 63 that takes its value
  // from the first byte of the filling below.
  small256.insert(small256.end(), {0xC3, 0x07, 0x42, 0xC0, 0x11, 0xFF});
  // As long as a marker and palette, but filled with 0x30, so the marker 12 is not there.
  small256.resize(small256.size() + 769, 0x30);
  inputs.emplace_back("vga256_tiny", small256);
  // Data that runs past the end of video memory in either layout.
  Bytes planar_past = header(Kind::kVga16, planar_palette());
  // Each plane line is 63 + 17 = 80 bytes, as the header says, but 900 lines exceed its 480 and
  // come to 72,000 bytes per plane, more than 65,536.
  for (int line = 0; line < 900; ++line) {
    for (int plane = 0; plane < 4; ++plane) {
      const auto value = static_cast<std::uint8_t>(line % 0xC0);
      planar_past.insert(planar_past.end(), {0xFF, value, 0xD1, value});
    }
  }
  inputs.emplace_back("vga16_past_segment", planar_past);
  Bytes linear_past = header(Kind::kVga256, {});
  // 1100 * 63 = 69,300 bytes, more than both the 64,000 pixels of the picture and 65,536.
  for (int run = 0; run < 1100; ++run) {
    linear_past.insert(linear_past.end(), {0xFF, static_cast<std::uint8_t>(run % 0xC0)});
  }
  linear_past.resize(linear_past.size() + 769, 0x55);
  inputs.emplace_back("vga256_past_segment", linear_past);
  for (const auto& [name, bytes] : inputs) {
    if (!write_file(dir / name, bytes)) {
      return false;
    }
  }
  return true;
}

// Exit status 2 marks a wrong command line, while main returns 1 when a file could not be written.
int usage() {
  std::cerr << "usage: make_splash splash FILE [vga16|vga256|ega16]\n"
               "       make_splash fixtures DIR\n"
               "       make_splash corpus DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    return usage();
  }
  const std::string_view command = argv[1];
  const std::filesystem::path target = argv[2];
  if (command == "splash") {
    const std::string_view kind = argc > 3 ? argv[3] : "vga16";
    Bytes bytes;
    if (kind == "vga16") {
      // The size drawn must be the one header() writes for the kind, as encode() does not compare
      // them.
      bytes = encode(Kind::kVga16, draw_splash(640, 480), kSplashPalette);
    } else if (kind == "ega16") {
      bytes = encode(Kind::kEga16, draw_splash(640, 350), kSplashPalette);
    } else if (kind == "vga256") {
      bytes = encode(Kind::kVga256, draw_splash(320, 200), splash_palette_256());
    } else {
      return usage();
    }
    // A bare file name has no parent path, so there is no directory to make.
    if (target.has_parent_path()) {
      std::filesystem::create_directories(target.parent_path());
    }
    return write_file(target, bytes) ? 0 : 1;
  }
  if (command == "fixtures") {
    return write_fixtures(target) ? 0 : 1;
  }
  if (command == "corpus") {
    return write_corpus(target) ? 0 : 1;
  }
  return usage();
}
