#pragma once
// Where the page's canvas goes in the area the page leaves it. Browser zoom and phones make
// that area any size, in device pixels: whole multiples of the 720x540 picture (9 device pixels
// to a cell across) keep every glyph's pixels whole, but at most sizes the largest multiple
// leaves much of the area empty (a 1366x768 laptop: 720x540, 37 % of the window). So a whole
// multiple is taken only where it fills nearly all of the largest 4:3 area; elsewhere the
// picture takes all of that area, scaled evenly, and the renderer's area sampling keeps the
// glyphs' edges sharp to within a pixel.

#include "platform/picture_geometry.h"

namespace tavorin {

// The share of the largest 4:3 area that a whole multiple must cover to be taken.
inline constexpr double kWholeMultipleShare = 0.9;

// The canvas, centred in an area of `width` x `height` device pixels.
Rect page_canvas_rect(int width, int height);

}  // namespace tavorin
