/*
 * Keeps the text screen as cells in memory and sends it to the display only when the program is
 * about to wait. Writes, restores and clears change the cells and set dirty_; flush(), which
 * read_key(), tone(), quit() and the clock's waits call first, describes and presents the result.
 * Keys come from the key source, with taps turned into keys through pointer_targets_, and
 * read_widget_key() runs bound handlers on top of read_key().
 */
#include "console/console.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tavorin {
namespace {

// Called after clip_region(), this turns away what clipping leaves inverted: rows 30 to 40 become
// 30 to 24.
bool region_valid(int top, int left, int bottom, int right) {
  return top >= 0 && left >= 0 && bottom < kScreenRows && right < kScreenColumns && top <= bottom &&
         left <= right;
}

// Regions are clipped to the screen so that a caller's arithmetic can never reach past it.
void clip_region(int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenColumns - 1);
}

}  // namespace

Console::Console(Display& display, KeySource& keys, Clock& clock, ToneSink& tones)
    : display_(display), keys_(keys), clock_(clock), tones_(tones) {}

void Console::write_at(int row, int column, std::string_view text) {
  int r = std::clamp(row, 0, kScreenRows - 1);
  int c = std::clamp(column, 0, kScreenColumns - 1);
  for (const char ch : text) {
    if (r >= kScreenRows) {
      break;
    }
    at(r, c) = Cell{static_cast<std::uint8_t>(ch), colors_.standard};
    if (++c == kScreenColumns) {
      c = 0;
      ++r;
    }
  }
  // Text that fills the last cell leaves r at 25 and c at 0; the cursor then stays on row 24,
  // column 79.
  cursor_.row = std::min(r, kScreenRows - 1);
  cursor_.column = r >= kScreenRows ? kScreenColumns - 1 : c;
  changed();
}

// An empty `color_string` writes in white on black, not in the current colour.
void Console::write_at(int row, int column, std::string_view text, std::string_view color_string) {
  const ColorState previous = colors_;
  colors_ = apply_color_string(colors_, color_string);
  write_at(row, column, text);
  colors_ = previous;
}

void Console::set_position(int row, int column) {
  cursor_.row = std::clamp(row, 0, kScreenRows - 1);
  cursor_.column = std::clamp(column, 0, kScreenColumns - 1);
  changed();
}

ColorState Console::set_color(std::string_view color_string) {
  const ColorState previous = colors_;
  colors_ = apply_color_string(colors_, color_string);
  return previous;
}

ColorState Console::set_color(ColorState colors) {
  const ColorState previous = colors_;
  colors_ = colors;
  return previous;
}

CursorShape Console::set_cursor(CursorShape shape) {
  const CursorShape previous = cursor_.shape;
  cursor_.shape = shape;
  changed();
  return previous;
}

// A full screen takes 4000 bytes, and a region with no cell on the screen gives an empty image.
// The image holds no dimensions, so restoring it at another width would shift its rows.
ScreenImage Console::save_region(int top, int left, int bottom, int right) const {
  clip_region(top, left, bottom, right);
  ScreenImage image;
  if (!region_valid(top, left, bottom, right)) {
    return image;
  }
  image.reserve(static_cast<std::size_t>((bottom - top + 1) * (right - left + 1) * 2));
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const Cell& cell = cells_[static_cast<std::size_t>(r * kScreenColumns + c)];
      image += static_cast<char>(cell.ch);
      image += static_cast<char>(cell.attr);
    }
  }
  return image;
}

void Console::restore_region(int top, int left, int bottom, int right, std::string_view image) {
  clip_region(top, left, bottom, right);
  if (!region_valid(top, left, bottom, right)) {
    return;
  }
  // A short image restores the cells it has and leaves the rest of the region alone.
  std::size_t offset = 0;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right && offset + 2 <= image.size(); ++c) {
      at(r, c) = Cell{static_cast<std::uint8_t>(image[offset]),
                      static_cast<std::uint8_t>(image[offset + 1])};
      offset += 2;
    }
  }
  changed();
}

void Console::clear_region(int top, int left, int bottom, int right) {
  clip_region(top, left, bottom, right);
  if (!region_valid(top, left, bottom, right)) {
    return;
  }
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      at(r, c) = Cell{' ', colors_.standard};
    }
  }
  changed();
}

// Does not clamp as the writes do: the caller must pass a row and column on the screen.
Cell Console::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row * kScreenColumns + column)];
}

int Console::read_key(double seconds) {
  flush();
  // Keys left from a tap are given without waiting, before the key source is asked again.
  if (!tapped_keys_.empty()) {
    last_key_ = tapped_keys_.front();
    last_key_typed_at_ = clock_.now();
    tapped_keys_.pop_front();
    return last_key_;
  }
  const bool for_ever = seconds <= 0;
  std::optional<Clock::Duration> deadline;
  if (!for_ever) {
    // At least one step, so 0.25 waits 250 ms and 0.004 still waits 10 ms.
    const auto steps = std::max<long long>(1, std::llround(seconds * 100));
    deadline = clock_.now() + std::chrono::milliseconds(10 * steps);
  } else {
    // The sound rests only once the wait has gone on a while: a student who answers a dialog or
    // moves in a menu at once finds the device still awake, and the first tone on time.
    deadline = clock_.now() + kSoundRestsAfter;
  }
  bool rested = false;
  for (;;) {
    const std::optional<int> key = keys_.next_key(deadline);
    if (!key) {
      // The first time-out of a wait for ever only rests the sink; the wait then goes on with no
      // deadline. `rested` keeps this to once, so a further empty answer from the key source
      // returns 0.
      if (for_ever && !rested) {
        tones_.rest();
        rested = true;
        deadline.reset();
        continue;
      }
      return 0;
    }
    int taken = *key;
    if (const std::optional<CellPosition> cell = tapped_cell(*key)) {
      // A tap on nothing leaves the wait running to its old deadline.
      const std::vector<int> keys = pointer_targets_.keys_at(cell->row, cell->column);
      if (keys.empty()) {
        continue;
      }
      // The check above leaves at least one key, so begin() + 1 is valid; the first key is
      // returned now and the others by the next calls.
      tapped_keys_.assign(keys.begin() + 1, keys.end());
      taken = keys.front();
    }
    if (for_ever) {
      tones_.wake();  // what the key starts may sound at once
    }
    last_key_ = taken;
    last_key_typed_at_ = keys_.typed_at().value_or(clock_.now());
    return taken;
  }
}

InputHint Console::set_input_hint(InputHint hint) {
  // Copied before the new hint moves in, so that a caller can put it back later.
  InputHint previous = input_hint_;
  if (!(hint == input_hint_)) {
    input_hint_ = std::move(hint);
    display_.hint_input(input_hint_);
  }
  return previous;
}

void Console::set_key_handler(int code, KeyHandler handler) {
  if (handler) {
    key_handlers_[code] = std::move(handler);
  } else {
    // Removing the entry keeps empty functions out of the map; read_widget_key() would throw on
    // calling one.
    key_handlers_.erase(code);
  }
}

std::optional<int> Console::read_widget_key() {
  // read_key() has already set the last key when the handler runs, so the handler can ask for it.
  const int key = read_key(0);
  const auto handler = key_handlers_.find(key);
  if (handler == key_handlers_.end()) {
    return key;
  }
  // A copy, so a handler that rebinds its own key cannot pull the function from under itself.
  const KeyHandler run = handler->second;
  run();
  return std::nullopt;
}

void Console::tone(double pitch_hz, double duration_ticks) {
  flush();
  const double whole = std::trunc(duration_ticks);
  // Drops the fraction, so 2.9 gives 2 ticks and 0.4 gives 1. The cap comes before the cast
  // because a double too large for an int has no defined conversion.
  const int ticks = whole < 1 ? 1 : static_cast<int>(std::min(whole, 1.0e6));
  const int pitch = static_cast<int>(std::clamp(pitch_hz, 0.0, 1.0e6));
  tones_.play(pitch, ticks);
  // Tests the truncated pitch: 19.9 becomes 19 and leaves the last sound's end as it was.
  if (pitch >= 20) {
    last_sound_end_ = clock_.now();
  }
}

void Console::show_picture(const RgbImage& picture) {
  showing_picture_ = true;
  display_.show_picture(picture);
}

void Console::show_text() {
  showing_picture_ = false;
  // The display still holds the picture, so the cells must be presented even if none changed
  // meanwhile.
  dirty_ = true;
  flush();
}

void Console::quit() {
  flush();
  // Thrown, not an exit call, so destructors on the way out still run.
  throw QuitProgram{};
}

void Console::flush() {
  // While a picture shows, dirty_ stays set and cell changes wait for show_text(); news for screen
  // readers still goes out through the branch below.
  if (dirty_ && !showing_picture_) {
    const ScreenText& text = meaning_.describe(cells_, message_row_);
    display_.describe(text);
    display_.present(meaning_.reader() ? reader_cells(cells_, text) : cells_, cursor_);
    dirty_ = false;
  } else if (meaning_.has_news()) {
    display_.describe(meaning_.describe(cells_, message_row_));
  }
}

void Console::changed() {
  dirty_ = true;
}

}  // namespace tavorin
