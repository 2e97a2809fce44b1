#pragma once
// The page's text of the screen, for screen readers (web/screen_reader.js): the rows as lines
// of text in a hidden region, and each announcement in a polite live region.

#include "platform/display.h"
#include "platform/screen_text.h"

namespace tavorin {

// Gives the page the screen's text; `picture` when a picture shows instead of the cells.
void publish_screen_text(const CellGrid& cells, const ScreenText& text, bool picture);

}  // namespace tavorin
