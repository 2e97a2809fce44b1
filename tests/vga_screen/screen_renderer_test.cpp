/*
 * Checks the way from a grid of character cells to the pixels of a window. The first tests draw
 * cells with render_text and compare them, pixel by pixel, with the glyphs of screen_font, then
 * fix when blinking text and the cursor change phase. The later ones take a finished frame and
 * check where monitor_rect puts it and how fit_to_window and fit_to_area scale it, with black
 * around it. Expected colours are written out as 0xRRGGBB, while the glyph shapes come from the
 * font itself, so a wrong glyph would not show here.
 */
#include "vga_screen/screen_renderer.h"

#include <gtest/gtest.h>

#include "vga_screen/screen_font.h"

namespace tavorin {
namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kBlue = 0x0000AA;
constexpr std::uint32_t kYellow = 0xFFFF55;
constexpr std::uint32_t kGrey = 0xAAAAAA;
constexpr std::uint32_t kBlack = 0x000000;

// Fills every cell, so a test depends only on what it puts on top. The default 0x07 is grey on
// black with the blink bit clear, which the tests of blinking rely on.
CellGrid blank_grid(std::uint8_t attr = 0x07) {
  CellGrid cells;
  cells.fill(Cell{' ', attr});
  return cells;
}

// Cells are stored row by row: (24, 79) is 24 * 80 + 79 = 1999, the last one. The position is not
// checked.
void put(CellGrid& cells, int row, int column, std::uint8_t ch, std::uint8_t attr) {
  cells[static_cast<std::size_t>(row * kScreenColumns + column)] = Cell{ch, attr};
}

// The shape alone turns the cursor off; position (0, 0) is a real cell and would show one.
constexpr CursorState kNoCursor{0, 0, CursorShape::kOff};

// Checks the 9x16 cell at (row, column) against the font: `ink` where the glyph is set.
void expect_cell(const RgbImage& image, int row, int column, std::uint8_t ch, std::uint32_t ink,
                 std::uint32_t paper) {
  const GlyphRows& glyph = screen_font()[ch];
  for (int y = 0; y < kCellHeightPx; ++y) {
    for (int x = 0; x < kCellWidthPx; ++x) {
      // Glyph rows are nine bits wide with the leftmost pixel on top: x = 0 tests 0x100 and x = 8
      // tests 0x001, the ninth column.
      const bool set = glyph[static_cast<std::size_t>(y)] & (0x100 >> x);
      // A failed ASSERT leaves only this helper, so one bad cell reports one pixel and the calling
      // test goes on to its next check.
      ASSERT_EQ(image.at(column * kCellWidthPx + x, row * kCellHeightPx + y), set ? ink : paper)
          << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(RenderText, DrawsEachCellFromTheFontInItsColours) {
  CellGrid cells = blank_grid(0x1E);
  put(cells, 0, 0, 'A', 0x1E);
  put(cells, 24, 79, 'Z', 0x4F);   // bright white on red, the far corner
  put(cells, 12, 40, 0xC6, 0x70);  // ã, black on grey: a glyph only code page 850 has
  const RgbImage image = render_text(cells, kNoCursor, BlinkPhase{});
  // 80 columns of 9 pixels and 25 rows of 16 lines.
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(image.at(0, 0), kBlue);  // the frame's corner: A's first row is blank
  expect_cell(image, 0, 0, 'A', kYellow, kBlue);
  expect_cell(image, 24, 79, 'Z', 0xFFFFFF, 0xAA0000);
  expect_cell(image, 12, 40, 0xC6, kBlack, kGrey);
  expect_cell(image, 5, 5, ' ', kYellow, kBlue);
}

// The first member of BlinkPhase is the text's phase and the second the cursor's. Bit 7 of the
// attribute means blink and is no part of the background: 0xF0 leaves background 7, grey. In the
// off phase ink takes the paper's colour, so the whole cell turns flat.
TEST(RenderText, BlinkingCellsShowTheirForegroundOnlyInTheOnPhase) {
  CellGrid cells = blank_grid();
  put(cells, 3, 7, 'E', 0x9E);  // blinking yellow on blue
  put(cells, 3, 8, 'E', 0xF0);  // blinking black on "bright white": the background stays grey
  const RgbImage on = render_text(cells, kNoCursor, BlinkPhase{true, true});
  const RgbImage off = render_text(cells, kNoCursor, BlinkPhase{false, true});
  expect_cell(on, 3, 7, 'E', kYellow, kBlue);
  expect_cell(off, 3, 7, 'E', kBlue, kBlue);
  expect_cell(on, 3, 8, 'E', kBlack, kGrey);
  expect_cell(off, 3, 8, 'E', kGrey, kGrey);
  expect_cell(off, 3, 6, ' ', kGrey, kBlack);  // cells that do not blink are left alone
}

TEST(RenderText, NormalCursorIsScanLinesThirteenAndFourteenInItsForeground) {
  CellGrid cells = blank_grid(0x1E);
  const CursorState cursor{10, 20, CursorShape::kNormal};
  const RgbImage shown = render_text(cells, cursor, BlinkPhase{true, true});
  const RgbImage hidden = render_text(cells, cursor, BlinkPhase{true, false});
  // A cursor that is off stays hidden even when its phase is on.
  const RgbImage off = render_text(cells, {10, 20, CursorShape::kOff}, BlinkPhase{true, true});
  const int left = 20 * kCellWidthPx;
  const int top = 10 * kCellHeightPx;
  // Lines count from 0 within the cell. The cell is blank, so yellow can only come from the
  // cursor, and the lines just above and below it must stay blue over all nine columns.
  for (int x = 0; x < kCellWidthPx; ++x) {
    EXPECT_EQ(shown.at(left + x, top + 12), kBlue);
    EXPECT_EQ(shown.at(left + x, top + 13), kYellow);
    EXPECT_EQ(shown.at(left + x, top + 14), kYellow);
    EXPECT_EQ(shown.at(left + x, top + 15), kBlue);
    EXPECT_EQ(hidden.at(left + x, top + 14), kBlue);
    EXPECT_EQ(off.at(left + x, top + 14), kBlue);
  }
  // Past the last column (where writing leaves it) the cursor is not drawn anywhere.
  EXPECT_EQ(render_text(cells, {0, 80, CursorShape::kNormal}, BlinkPhase{}).pixels,
            render_text(cells, kNoCursor, BlinkPhase{}).pixels);
}

TEST(BlinkPhase, FollowsTheVgaFrameCounters) {
  struct Case {
    milliseconds at;
    BlinkPhase phase;
  };
  // 70 frames a second: the cursor toggles at frames 8, 16, 24...; text at 16, 32...
  const Case cases[] = {
      {milliseconds(0), {true, true}},    {milliseconds(114), {true, true}},
      {milliseconds(115), {true, false}}, {milliseconds(228), {true, false}},
      {milliseconds(229), {false, true}}, {milliseconds(343), {false, false}},
      {milliseconds(458), {true, true}},  {milliseconds(1000), {true, true}},  // frame 70
  };
  // At 114 ms the frame is 7 (7.98 cut down) and at 115 ms it is 8, where the cursor goes off. At
  // 343 ms, frame 24, both are off; at 458 ms, frame 32, both are on again.
  for (const Case& c : cases) {
    EXPECT_EQ(blink_phase_at(c.at), c.phase) << c.at.count() << " ms";
  }
  // Frame 8 starts at 8/70 s = 114,285,714.3 ns. The answer is rounded up, since a nanosecond
  // earlier is still frame 7 and a caller waking then would see the old phase.
  EXPECT_EQ(next_blink_change(Clock::Duration{0}), Clock::Duration{114'285'715});
  EXPECT_EQ(next_blink_change(milliseconds(115)), Clock::Duration{228'571'429});
  EXPECT_NE(blink_phase_at(next_blink_change(milliseconds(50))), blink_phase_at(milliseconds(50)));
}

TEST(BlinkPhase, OnlyBlinkingCellsOrAShownCursorMakeTheScreenBlink) {
  CellGrid cells = blank_grid();
  EXPECT_FALSE(screen_blinks(cells, kNoCursor));
  EXPECT_TRUE(screen_blinks(cells, {0, 0, CursorShape::kNormal}));
  put(cells, 0, 0, 'x', 0x87);
  EXPECT_TRUE(screen_blinks(cells, kNoCursor));
}

// 1439x1079 is one pixel short of double size both ways, so it stays at 720x540 with (1439 - 720)
// / 2 = 359 to the left. Below 720x540 the tighter side decides: 400x600 gives 400x300.
TEST(MonitorRect, WholeMultiplesOf720By540CentredElseTheLargest4By3) {
  struct Case {
    int width;
    int height;
    Rect rect;
  };
  const Case cases[] = {
      {720, 540, {0, 0, 720, 540}},       {800, 600, {40, 30, 720, 540}},
      {1439, 1079, {359, 269, 720, 540}}, {1920, 1080, {240, 0, 1440, 1080}},
      {2160, 1620, {0, 0, 2160, 1620}},   {640, 480, {0, 0, 640, 480}},
      {400, 600, {0, 150, 400, 300}},     {700, 300, {150, 0, 400, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monitor_rect(c.width, c.height), c.rect) << c.width << "x" << c.height;
  }
}

RgbImage solid(int width, int height, std::uint32_t rgb) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, rgb)};
}

// The picture sits at (40, 30), and the black samples lie right against its edges. Going from 400
// lines to 540 blends neighbouring lines, which must not shift a flat colour by even one step.
TEST(FitToWindow, LetterboxesInBlackAndKeepsFlatColoursExact) {
  const RgbImage shown = fit_to_window(solid(720, 400, 0xAA5500), 800, 600);
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  EXPECT_EQ(shown.at(0, 0), kBlack);
  EXPECT_EQ(shown.at(39, 300), kBlack);
  EXPECT_EQ(shown.at(400, 29), kBlack);
  EXPECT_EQ(shown.at(760, 300), kBlack);
  for (int y = 30; y < 570; ++y) {
    for (int x = 40; x < 760; ++x) {
      ASSERT_EQ(shown.at(x, y), 0xAA5500u) << x << ", " << y;
    }
  }
}

TEST(FitToArea, StretchesOverTheAreaGivenWithBlackOnlyOutsideIt) {
  // 1560x1170 is no whole multiple of 720x540: the window would show 1440x1080 of it.
  const RgbImage shown =
      fit_to_area(solid(720, 400, 0xAA5500), 1600, 1170, Rect{20, 0, 1560, 1170});
  ASSERT_EQ(shown.width, 1600);
  ASSERT_EQ(shown.height, 1170);
  for (int y = 0; y < 1170; y += 13) {
    EXPECT_EQ(shown.at(19, y), kBlack) << y;
    EXPECT_EQ(shown.at(20, y), 0xAA5500u) << y;
    EXPECT_EQ(shown.at(1579, y), 0xAA5500u) << y;
    EXPECT_EQ(shown.at(1580, y), kBlack) << y;
  }
  EXPECT_EQ(shown.at(800, 1169), 0xAA5500u);
}

TEST(FitToWindow, TextColumnsStaySharpAndLinesAreBlendedByCoverage) {
  // Alternate white and black columns and rows: at twice 720x540, each frame column is exactly
  // two window columns; each frame line covers 2.7 window lines.
  RgbImage frame = solid(720, 400, kBlack);
  // Only pixels with both an even column and an even row are white, so odd lines are black all the
  // way across.
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 720; ++x) {
      if (x % 2 == 0 && y % 2 == 0) {
        frame.pixels[static_cast<std::size_t>(y * 720 + x)] = 0xFFFFFF;
      }
    }
  }
  // 1080 / 400 = 2.7 window lines to a frame line. A white share of 0.7 is 0.7 * 255 = 178.5,
  // rounded up to 179, which is 0xB3.
  const RgbImage shown = fit_to_window(frame, 1440, 1080);
  EXPECT_EQ(shown.at(0, 0), 0xFFFFFFu);
  EXPECT_EQ(shown.at(1, 1), 0xFFFFFFu);
  EXPECT_EQ(shown.at(2, 0), kBlack);
  EXPECT_EQ(shown.at(3, 1), kBlack);
  // Window line 2 covers frame line 0 for 0.7 of its height and line 1 (black) for 0.3.
  EXPECT_EQ(shown.at(0, 2), 0xB3B3B3u);
  EXPECT_EQ(shown.at(0, 3), kBlack);
}

TEST(FitToWindow, EveryGraphicsModeFillsThe4By3Area) {
  struct Mode {
    int width;
    int height;
  };
  for (const Mode mode : {Mode{320, 200}, Mode{640, 480}, Mode{640, 350}}) {
    SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height);
    // Four quadrants of known colours.
    RgbImage picture = solid(mode.width, mode.height, 0);
    for (int y = 0; y < mode.height; ++y) {
      for (int x = 0; x < mode.width; ++x) {
        const bool right = x >= mode.width / 2;
        const bool bottom = y >= mode.height / 2;
        picture.pixels[static_cast<std::size_t>(y * mode.width + x)] =
            bottom ? (right ? 0xFFFFFF : 0x00AA00) : (right ? 0xAA0000 : 0x0000AA);
      }
    }
    // The window is itself 4:3, so no border is expected and the corner samples must already show
    // the picture. The other samples are the middles of the quadrants, away from the seams where
    // colours may blend.
    const RgbImage shown = fit_to_window(picture, 720, 540);
    EXPECT_EQ(shown.at(0, 0), 0x0000AAu);
    EXPECT_EQ(shown.at(180, 135), 0x0000AAu);
    EXPECT_EQ(shown.at(540, 135), 0xAA0000u);
    EXPECT_EQ(shown.at(180, 405), 0x00AA00u);
    EXPECT_EQ(shown.at(540, 405), 0xFFFFFFu);
    EXPECT_EQ(shown.at(719, 539), 0xFFFFFFu);
  }
}

}  // namespace
}  // namespace tavorin
