/*
 * Checks the path of a picture to the terminal, from asking what the terminal can show to the
 * bytes that draw it. The reply to the capability query selects a method: kitty, sixel or
 * half-blocks. The layout functions work out where the picture goes and how large it is, and
 * scaling and composing produce the pixels. The encoders turn an RgbImage into an escape stream,
 * which the tests compare byte for byte or take apart again.
 */
#include "backends/terminal/picture_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/terminal/sixel_encoding.h"

namespace tavorin::terminal {
namespace {

// Pixels are 0xRRGGBB values, row by row from the top. Their number is not checked against the
// size, which lets a test build an image with too few of them.
RgbImage image_of(int width, int height, std::vector<std::uint32_t> pixels) {
  RgbImage image;
  image.width = width;
  image.height = height;
  image.pixels = std::move(pixels);
  return image;
}

TEST(CapabilityQuery, RepliesAreReadAsTheyArrive) {
  struct Case {
    const char* name;
    std::string bytes;
    QueryReply expected;
  };
  // The expected flags are complete, kitty and sixel. The device attributes answer alone makes a
  // reply complete, so a kitty OK without it is still pending. Sixel needs a whole parameter equal
  // to 4: "?64;14;44" contains the digit several times but does not count.
  const Case cases[] = {
      {"nothing yet", "", {false, false, false}},
      {"DA1 without sixel", "\033[?1;2c", {true, false, false}},
      {"DA1 listing 4 (xterm -ti vt340)", "\033[?63;1;2;4;6;9;15;22c", {true, false, true}},
      {"4 alone", "\033[?4c", {true, false, true}},
      {"14 is not 4", "\033[?64;14;44c", {true, false, false}},
      {"DA1 still coming", "\033[?62;4", {false, false, false}},
      {"kitty answers before DA1", "\033_Gi=31;OK\033\\\033[?62;22c", {true, true, false}},
      {"kitty alone, DA1 pending", "\033_Gi=31;OK\033\\", {false, true, false}},
      {"kitty refuses", "\033_Gi=31;EINVAL:bad\033\\\033[?62c", {true, false, false}},
      {"typed key before the answer", "a\033[?6c", {true, false, false}},
  };
  for (const Case& c : cases) {
    const QueryReply reply = parse_query_reply(c.bytes);
    EXPECT_EQ(reply.complete, c.expected.complete) << c.name;
    EXPECT_EQ(reply.kitty, c.expected.kitty) << c.name;
    EXPECT_EQ(reply.sixel, c.expected.sixel) << c.name;
  }
  // The device attributes request has to come last: its answer marks the reply as complete, so the
  // kitty answer should already have arrived by then.
  EXPECT_EQ(capability_query().substr(capability_query().size() - 3), "\033[c");
}

TEST(CapabilityQuery, MethodPrefersKittyThenSixelAndHalfBlocksInsideTmux) {
  const QueryReply both{true, true, true};
  const QueryReply sixel{true, false, true};
  const QueryReply none{true, false, false};
  EXPECT_EQ(choose_picture_method(both, false, ""), PictureMethod::kKitty);
  EXPECT_EQ(choose_picture_method(sixel, false, ""), PictureMethod::kSixel);
  EXPECT_EQ(choose_picture_method(none, false, "truecolor"), PictureMethod::kHalfBlocksTrueColor);
  EXPECT_EQ(choose_picture_method(none, false, "24bit"), PictureMethod::kHalfBlocksTrueColor);
  EXPECT_EQ(choose_picture_method(none, false, "yes"), PictureMethod::kHalfBlocks256);
  // Being inside tmux overrides both graphics protocols, even when the reply reports them; the
  // colour text then still decides between true colour and 256 colours.
  EXPECT_EQ(choose_picture_method(both, true, ""), PictureMethod::kHalfBlocks256);
  EXPECT_EQ(choose_picture_method(sixel, true, "truecolor"), PictureMethod::kHalfBlocksTrueColor);
}

TEST(PictureLayout, FourByThreeFillsTheGridCentred) {
  struct Case {
    int width;
    int height;
    // Height of one cell as a multiple of its width: 1.0 for square half-block pixels, 2.0 for
    // text cells twice as tall as wide.
    double aspect;
    Rect expected;
  };
  // For 80x50 the height limits: 50 * 4 / 3 = 66.7 rounds to 67 columns, and the margin (80 - 67)
  // / 2 = 6.5 is cut to 6. For 40x100 the width limits: 40 * 3 / 4 = 30 rows, with 35 above.
  const Case cases[] = {
      {80, 50, 1.0, {6, 0, 67, 50}},      // half-blocks on 80x25: limited by height
      {80, 25, 2.0, {6, 0, 67, 25}},      // cells of 80x25
      {200, 50, 1.0, {66, 0, 67, 50}},    // wide terminal
      {40, 100, 1.0, {0, 35, 40, 30}},    // tall terminal: limited by width
      {640, 480, 1.0, {0, 0, 640, 480}},  // exact fit
      {0, 10, 1.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_four_by_three(c.width, c.height, c.aspect), c.expected)
        << c.width << "x" << c.height << " aspect " << c.aspect;
  }
}

TEST(PictureLayout, PictureIsDrawnAtMostFourTimesItsOwnSize) {
  // The pixels stay empty because this test depends on the picture's dimensions alone.
  RgbImage picture;
  picture.width = 320;
  picture.height = 240;
  struct Case {
    int width;
    int height;
    Rect expected;
  };
  // The limit is 4 * 320 = 1280 by 4 * 240 = 960, and both sides shrink by the same factor. For
  // 40000x960 the factor is 1280 / 40000 = 0.032, so the height becomes 30.72, rounded to 31. An
  // empty area still gives 1x1, never a zero size.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},      // within bounds: the whole area
      {1280, 960, {0, 0, 1280, 960}},    // exactly four times
      {12800, 9600, {0, 0, 1280, 960}},  // a terminal reporting giant pixels
      {65535, 65535, {0, 0, 960, 960}},  // a square area keeps its shape
      {40000, 960, {0, 0, 1280, 31}},    // the tighter side decides
      {0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bounded_picture_size(picture, c.width, c.height), c.expected)
        << c.width << "x" << c.height;
  }
}

TEST(PictureScaling, ShrinkingAveragesAndGrowingRepeats) {
  const RgbImage four = image_of(4, 1, {0xFF0000, 0x000000, 0x00FF00, 0x0000FF});
  // Each channel is averaged on its own and rounded up at the half: (0xFF + 0x00) / 2 = 127.5
  // gives 0x80.
  EXPECT_EQ(scale_image(four, 2, 1).pixels, (std::vector<std::uint32_t>{0x800000, 0x008080}));
  const RgbImage square = image_of(2, 2, {0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF});
  EXPECT_EQ(scale_image(square, 1, 1).pixels, (std::vector<std::uint32_t>{0x808080}));
  const RgbImage dot = image_of(1, 1, {0x123456});
  EXPECT_EQ(scale_image(dot, 3, 2).pixels, (std::vector<std::uint32_t>(6, 0x123456)));
  const RgbImage two = image_of(2, 1, {0x010203, 0x0A0B0C});
  // Growing copies the nearest source pixel without blending, so no in-between colour appears.
  EXPECT_EQ(scale_image(two, 4, 1).pixels,
            (std::vector<std::uint32_t>{0x010203, 0x010203, 0x0A0B0C, 0x0A0B0C}));
  // A picture with too few pixels for its size draws nothing rather than reading past them.
  const RgbImage broken = image_of(4, 4, {0xFFFFFF});
  EXPECT_EQ(scale_image(broken, 2, 2).pixels, (std::vector<std::uint32_t>(4, 0)));
}

TEST(PictureScaling, ComposedPictureSitsOnBlack) {
  const RgbImage red = image_of(2, 2, std::vector<std::uint32_t>(4, 0xFF0000));
  // The rectangle is x, y, width, height. The 2x2 source is scaled to its 2x1 size before it is
  // placed at column 1, row 1.
  const RgbImage canvas = compose_on_black(red, 4, 3, Rect{1, 1, 2, 1});
  EXPECT_EQ(canvas.pixels, (std::vector<std::uint32_t>{0, 0, 0, 0,                //
                                                       0, 0xFF0000, 0xFF0000, 0,  //
                                                       0, 0, 0, 0}));
}

TEST(Xterm256, NearestPaletteColour) {
  struct Case {
    std::uint32_t rgb;
    int expected;
  };
  // Colour cube entries are 16 + 36r + 6g + b: 0xAA5500 is nearest to levels 3, 1 and 0, giving 16
  // + 108 + 6 = 130. Greys may fit the ramp from 232 better: 0x808080 is 8 + 10 * 12, so 244. None
  // of the results is below 16, where terminals often let users change the colours.
  const Case cases[] = {
      {0x000000, 16}, {0xFFFFFF, 231}, {0xFF0000, 196}, {0x00FF00, 46},  {0x0000FF, 21},
      {0x5F87AF, 67}, {0x808080, 244}, {0x121212, 233}, {0xEEEEEE, 255}, {0xAA5500, 130},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xterm256_index(c.rgb), c.expected) << std::hex << c.rgb;
  }
}

TEST(HalfBlocks, UpperPixelIsForegroundLowerIsBackground) {
  // Two pixel rows make one text row: the left cell has red above and blue below, so red is the
  // foreground of the upper half block and blue its background.
  const RgbImage canvas = image_of(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  EXPECT_EQ(encode_half_blocks(canvas, true),
            "\033[1;1H"
            "\033[38;2;255;0;0m\033[48;2;0;0;255m\u2580"
            "\033[38;2;0;255;0m\033[48;2;255;255;255m\u2580"
            "\033[0m");
  EXPECT_EQ(encode_half_blocks(canvas, false),
            "\033[1;1H"
            "\033[38;5;196m\033[48;5;21m\u2580"
            "\033[38;5;46m\033[48;5;231m\u2580"
            "\033[0m");
}

TEST(HalfBlocks, UnchangedColoursAreNotRepeatedAndAnOddRowHasBlackBelow) {
  // Three pixel rows need two text rows, and the second has no lower pixels, hence the background
  // 0;0;0. Within a row the colours are written once for both blocks.
  const RgbImage canvas =
      image_of(2, 3, {0x102030, 0x102030, 0x102030, 0x102030, 0x405060, 0x405060});
  EXPECT_EQ(encode_half_blocks(canvas, true),
            "\033[1;1H"
            "\033[38;2;16;32;48m\033[48;2;16;32;48m\u2580\u2580"
            "\033[2;1H"
            "\033[38;2;64;80;96m\033[48;2;0;0;0m\u2580\u2580"
            "\033[0m");
}

TEST(Kitty, SmallPictureIsOneChunkOfRawRgb) {
  const RgbImage image = image_of(2, 1, {0xFF0000, 0x00FF00});
  // The keys s and v give the size in pixels, c and r the size in cells. The bytes FF 00 00 00 FF
  // 00 become /wAAAP8A in base64. With q=2 the terminal sends no response that could be mistaken
  // for typed keys.
  EXPECT_EQ(encode_kitty(image, 4, 3), "\033_Ga=T,f=24,s=2,v=1,c=4,r=3,C=1,q=2,m=0;/wAAAP8A\033\\");
}

TEST(Kitty, LargePictureIsSentInChunksThatJoinUp) {
  const RgbImage image = image_of(2000, 1, std::vector<std::uint32_t>(2000, 0x0A0B0C));
  const std::string stream = encode_kitty(image, 10, 5);
  std::string payload;
  std::vector<std::string> flags;
  // Walks the stream from one chunk to the next. Each must start exactly where the previous one
  // ended, so stray bytes between chunks fail the first check.
  for (std::size_t at = 0; at < stream.size();) {
    ASSERT_EQ(stream.compare(at, 3, "\033_G"), 0) << at;
    const std::size_t semicolon = stream.find(';', at);
    const std::size_t end = stream.find("\033\\", semicolon);
    // This has to stop the test: adding 2 to npos wraps round to 1 and would send the loop back to
    // the start. It also catches a missing semicolon, since a search from npos finds nothing.
    ASSERT_NE(end, std::string::npos);
    const std::string control = stream.substr(at + 3, semicolon - at - 3);
    // Takes the last three characters, so the m flag has to stay the final key of the control
    // part.
    flags.push_back(control.substr(control.size() - 3));
    const std::string chunk = stream.substr(semicolon + 1, end - semicolon - 1);
    EXPECT_LE(chunk.size(), 4096u);
    payload += chunk;
    at = end + 2;
  }
  // 8000 base64 characters at no more than 4096 per chunk need two chunks; m=1 announces another
  // one and m=0 ends the picture.
  EXPECT_EQ(flags, (std::vector<std::string>{"m=1", "m=0"}));
  EXPECT_EQ(payload.size(), 8000u);  // 6000 bytes of RGB in base64
  EXPECT_EQ(payload.substr(0, 4), "CgsM");
}

TEST(Sixel, StreamIsADeviceControlString) {
  const RgbImage image = image_of(8, 12, std::vector<std::uint32_t>(96, 0xFF0000));
  const std::string stream = encode_sixel(image);
  // Guards the substr call on the tail below, where size() - 2 would wrap round on an empty
  // stream.
  ASSERT_GT(stream.size(), 8u);
  EXPECT_EQ(stream.substr(0, 2), "\033P");
  EXPECT_EQ(stream.substr(stream.size() - 2), "\033\\");
  EXPECT_NE(stream.find("\"1;1;8;12"), std::string::npos) << stream;  // raster: 8 x 12 pixels
  EXPECT_NE(stream.find("#0;2;9"), std::string::npos) << stream;      // one colour, nearly all red
  // An image without pixels must give no bytes at all, not an empty control string.
  EXPECT_TRUE(encode_sixel(RgbImage{}).empty());
}

}  // namespace
}  // namespace tavorin::terminal
