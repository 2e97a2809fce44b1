#pragma once
// What each screen means, said as text beside its cells, for students who cannot see them.
// Screens say it where they draw (mostly through the screen kit, the light-bar menu and field
// entry); the console hands it to the display before each presentation (platform/
// screen_text.h), where a page puts it in its live region and a terminal reader's rendering
// writes it out.
//
// A thing said belongs to the cells it is about: it holds while those cells show as they did
// when the screen was first presented after it was said. So a dialog closed by restoring the
// screen under it takes its lines with it, and the line of the screen it covered comes back
// without being said again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_text.h"

namespace tavorin {

struct SayOptions {
  // Where the student's attention is (a terminal leaves its hidden cursor there).
  std::optional<ScreenPoint> focus;
  // The lit menu item, or the field being edited: the region is shown lit (reversed) where the
  // colours are changed for contrast.
  bool lit = false;
  // The region holds block letters spelling this text.
  std::string_view spells;
  // Announced instead of the line; the line stays what the screen means.
  std::optional<std::string_view> announcement;
  // A window's title: announced only when nothing else is said before the screen is shown.
  bool title = false;
  // A question the lines said after it answer (a confirmation's, before its Sim and Não):
  // the screen's line starts with it while both show.
  bool heading = false;
};

class ScreenMeaning {
 public:
  // Says `line` (code page 850 bytes) about the cells of `about`.
  void say(std::string_view line, const ScreenRegion& about, const SayOptions& options = {});
  // Announces `text` once; it holds no cells (for a picture shown instead of the text screen).
  void announce(std::string_view text);

  // The reader's rendering: spelled areas as their text and the line on the message row, in
  // place of the cells presented to the display (the console's own cells stay as drawn).
  void set_reader(bool on) { reader_ = on; }
  bool reader() const { return reader_; }

  // Whether something was said that the display has not been told.
  bool has_news() const { return !pending_.empty(); }

  // What the screen means with `cells` about to be presented; `line_row` is the message row.
  // Takes the pending announcements.
  const ScreenText& describe(const CellGrid& cells, int line_row);
  const ScreenText& described() const { return described_; }

 private:
  struct Mark {
    std::string line;
    ScreenRegion region;
    std::optional<ScreenPoint> focus;
    bool lit = false;
    bool heading = false;
    std::string spells;
    // The region's cells as first presented; empty until then.
    std::vector<Cell> shown;
  };
  struct Pending {
    std::string text;
    bool title;
  };

  static std::vector<Cell> cells_of(const CellGrid& cells, const ScreenRegion& region);

  bool reader_ = false;
  std::vector<Mark> marks_;  // oldest first
  std::vector<Pending> pending_;
  ScreenText described_;
};

// Blanks collapsed and trimmed: a screen text as a line to be read.
std::string readable(std::string_view text);

// Joins two texts to be read one after the other: a colon unless the first ends in its own
// punctuation. Empty texts are left out.
std::string joined(std::string_view first, std::string_view second);

}  // namespace tavorin
