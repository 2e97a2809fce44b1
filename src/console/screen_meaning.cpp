#include "console/screen_meaning.h"

#include <algorithm>

namespace tavorin {
namespace {

// Enough for every menu and window on the screen at once, with the screens they cover.
constexpr std::size_t kMarksKept = 64;

ScreenRegion clipped(const ScreenRegion& region) {
  return ScreenRegion{std::max(region.top, 0), std::max(region.left, 0),
                      std::min(region.bottom, kScreenRows - 1),
                      std::min(region.right, kScreenColumns - 1)};
}

bool ends_in_punctuation(std::string_view text) {
  return !text.empty() && std::string_view(".:;,!?").find(text.back()) != std::string_view::npos;
}

// Announcements said together read as sentences.
void append_sentence(std::string& out, std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (!out.empty()) {
    out += ends_in_punctuation(out) ? " " : ". ";
  }
  out += text;
}

}  // namespace

std::string readable(std::string_view text) {
  std::string out;
  bool blank = false;
  for (const char ch : text) {
    if (ch == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) {
      out += ' ';
      blank = false;
    }
    out += ch;
  }
  return out;
}

std::string joined(std::string_view first, std::string_view second) {
  if (first.empty()) {
    return std::string(second);
  }
  if (second.empty()) {
    return std::string(first);
  }
  std::string out(first);
  out += ends_in_punctuation(first) ? " " : ": ";
  out += second;
  return out;
}

std::vector<Cell> ScreenMeaning::cells_of(const CellGrid& cells, const ScreenRegion& region) {
  std::vector<Cell> out;
  const ScreenRegion r = clipped(region);
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      out.push_back(cells[static_cast<std::size_t>(row * kScreenColumns + column)]);
    }
  }
  return out;
}

void ScreenMeaning::say(std::string_view line, const ScreenRegion& about,
                        const SayOptions& options) {
  // A new mark of the same cells takes the old one's place: a bar moved back to an item.
  std::erase_if(marks_, [&](const Mark& mark) { return mark.region == about; });
  if (marks_.size() >= kMarksKept) {
    marks_.erase(marks_.begin());
  }
  marks_.push_back(Mark{std::string(line),
                        about,
                        options.focus,
                        options.lit,
                        options.heading,
                        std::string(options.spells),
                        {}});
  const std::string_view announced = options.announcement.value_or(line);
  if (!announced.empty()) {
    pending_.push_back(Pending{std::string(announced), options.title});
  }
}

void ScreenMeaning::announce(std::string_view text) {
  if (!text.empty()) {
    pending_.push_back(Pending{std::string(text), false});
  }
}

const ScreenText& ScreenMeaning::describe(const CellGrid& cells, int line_row) {
  ScreenText text;
  text.line_row = line_row;
  text.said = described_.said;
  bool have_line = false;
  bool have_heading = false;
  bool have_focus = false;
  for (auto mark = marks_.rbegin(); mark != marks_.rend(); ++mark) {
    std::vector<Cell> now = cells_of(cells, mark->region);
    if (mark->shown.empty()) {
      mark->shown = std::move(now);
    } else if (now != mark->shown) {
      continue;  // covered or gone; it may come back when the screen under a dialog does
    }
    if (!have_heading && mark->heading) {
      // The newest question, before the answer said after it (when one was).
      text.line = joined(mark->line, text.line);
      have_heading = true;
      have_line = true;
    } else if (!have_line && !mark->line.empty()) {
      text.line = mark->line;
      have_line = true;
    }
    if (!have_focus && (mark->focus || mark->lit)) {
      text.focus = mark->focus;
      if (mark->lit) {
        text.lit = mark->region;
      }
      have_focus = true;
    }
    if (!mark->spells.empty()) {
      text.spelled.push_back(SpelledArea{mark->region, mark->spells});
    }
  }
  std::reverse(text.spelled.begin(), text.spelled.end());  // the newest drawn last
  // Titles speak only for a window where nothing else is said.
  const bool only_titles = std::all_of(pending_.begin(), pending_.end(),
                                       [](const Pending& pending) { return pending.title; });
  for (const Pending& pending : pending_) {
    if (only_titles || !pending.title) {
      append_sentence(text.announcement, pending.text);
    }
  }
  if (!pending_.empty()) {
    ++text.said;
  } else {
    text.announcement = described_.announcement;
  }
  pending_.clear();
  described_ = std::move(text);
  return described_;
}

}  // namespace tavorin
