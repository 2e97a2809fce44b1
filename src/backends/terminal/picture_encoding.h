#pragma once
// Pictures on a text terminal, as pure functions of their inputs: fitting the picture's 4:3
// shape into the terminal, scaling, colour reduction and the byte streams that draw it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/picture_geometry.h"
#include "platform/rgb_image.h"

namespace tavorin::terminal {

enum class PictureMethod {
  kKitty,                // kitty graphics protocol, the terminal scales the picture
  kSixel,                // DEC sixel, drawn through libsixel
  kHalfBlocksTrueColor,  // "▀" cells with 24-bit foreground and background
  kHalfBlocks256,        // "▀" cells with the nearest colours of the xterm 256-colour palette
};

// What the terminal said to the kitty graphics query and the primary device attributes
// request (DA1) sent at start.
struct QueryReply {
  bool complete = false;  // the DA1 answer arrived; every terminal gives it, after the rest
  bool kitty = false;     // the kitty query was answered with OK
  bool sixel = false;     // DA1 lists attribute 4
};

// The query that start-up writes: a kitty graphics query, then DA1.
std::string_view capability_query();

// Reads the bytes the terminal sent back so far (possibly only part of the answer).
QueryReply parse_query_reply(std::string_view bytes);

// The way to draw pictures: kitty or sixel where the terminal says so, else half-blocks; tmux
// passes neither protocol through, so inside it half-blocks always. `colorterm` is $COLORTERM.
PictureMethod choose_picture_method(const QueryReply& reply, bool inside_tmux,
                                    std::string_view colorterm);

// A picture is never drawn more than this many times its own width and height: beyond that it
// shows no better, and a terminal reporting a giant size would cost memory and time in vain.
inline constexpr int kMaxPictureScale = 4;

// The size in pixels (x and y 0) to scale `picture` to for an area of `width` x `height`
// pixels: the area itself, or within kMaxPictureScale times the picture's size, shrunk with
// the area's shape. At least 1 x 1.
Rect bounded_picture_size(const RgbImage& picture, int width, int height);

// `image` resized to `width` x `height`: each output pixel is the mean of the source pixels
// it covers (at least one), so shrinking keeps thin lines visible as blends.
RgbImage scale_image(const RgbImage& image, int width, int height);

// A black `width` x `height` image with `picture` scaled into `where`.
RgbImage compose_on_black(const RgbImage& picture, int width, int height, Rect where);

// The index (16-255) of the xterm palette colour nearest to 0xRRGGBB `rgb`, from its 6x6x6
// cube and grey ramp.
int xterm256_index(std::uint32_t rgb);

// Draws `canvas`, two pixel rows per text row, from the top-left cell of the terminal: each
// cell is "▀" with the upper pixel as foreground and the lower one as background. An odd last
// row has black below. Ends with the attributes reset.
std::string encode_half_blocks(const RgbImage& canvas, bool true_color);

// A kitty graphics protocol transmission of `image` as raw RGB, shown at the cursor scaled to
// `columns` x `rows` cells, in chunks of at most 4096 base64 bytes, with replies suppressed and
// the cursor left where it was.
std::string encode_kitty(const RgbImage& image, int columns, int rows);

// Removes every kitty picture from the screen.
std::string_view kitty_delete_all();

}  // namespace tavorin::terminal
