#pragma once
// The console run-time every screen stands on: an 80x25 text screen of character and
// attribute bytes, colour strings, saved regions, output shown all at once before each wait,
// keys with time-outs and the last key, key handlers, the tone service and the way out.
// Screens see only this class; the backends behind it (terminal, window, headless) are chosen
// once, in main.cpp.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "console/color_string.h"
#include "console/pointer_targets.h"
#include "console/screen_meaning.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/pointer_input.h"
#include "platform/tone_sink.h"

namespace tavorin {

// A saved region: for each cell, row by row, the character byte then the attribute byte.
using ScreenImage = std::string;

class Console {
 public:
  using KeyHandler = std::function<void()>;

  Console(Display& display, KeySource& keys, Clock& clock, ToneSink& tones);

  // --- Text screen ---------------------------------------------------------------------------
  // Writes `text` from (row, column) in the standard colour; the cursor ends after the text.
  // Text past column 79 goes on in the next row; past the last row it is dropped.
  void write_at(int row, int column, std::string_view text);
  // As above in the standard colour of `color_string`, leaving the current colour as it is.
  void write_at(int row, int column, std::string_view text, std::string_view color_string);

  void set_position(int row, int column);
  int row() const { return cursor_.row; }
  int column() const { return cursor_.column; }

  // Applies `color_string` and returns the colours in force before.
  ColorState set_color(std::string_view color_string);
  ColorState set_color(ColorState colors);
  ColorState color() const { return colors_; }

  // Returns the previous shape.
  CursorShape set_cursor(CursorShape shape);
  CursorShape cursor() const { return cursor_.shape; }

  ScreenImage save_region(int top, int left, int bottom, int right) const;
  void restore_region(int top, int left, int bottom, int right, std::string_view image);
  ScreenImage save_screen() const { return save_region(0, 0, kScreenRows - 1, kScreenColumns - 1); }
  void restore_screen(std::string_view image) {
    restore_region(0, 0, kScreenRows - 1, kScreenColumns - 1, image);
  }

  // Blanks in the current standard colour.
  void clear_region(int top, int left, int bottom, int right);
  void clear_screen() { clear_region(0, 0, kScreenRows - 1, kScreenColumns - 1); }

  // Changes reach the display all at once before the program next waits (for a key, a tone or
  // through clock()), so that each key or step is one refresh of the screen.

  bool is_color() const { return display_.is_color(); }

  const CellGrid& cells() const { return cells_; }
  Cell cell(int row, int column) const;

  // --- Keys ----------------------------------------------------------------------------------
  // Waits up to `seconds` (in 1/100 s steps; 0 waits for ever) and gives the key, or 0 when
  // none came. A key taken becomes the last key; a time-out leaves the last key as it was.
  // Key handlers do not run here. A wait for ever that lasts kSoundRestsAfter is a rest for the
  // tone sink: nothing timed goes on while the student decides (menus, dialogs, fields all wait
  // so), whereas timed activities only ever wait for a key with a time-out. The key that ends
  // such a wait wakes the sink, since what it starts may sound at once.
  int read_key(double seconds = 0);
  static constexpr std::chrono::seconds kSoundRestsAfter{2};
  int last_key() const { return last_key_; }
  // When the last key was typed, on clock(); a key typed during a tone came before the read.
  Clock::Duration last_key_typed_at() const { return last_key_typed_at_; }

  // Binds `handler` to `code` for light-bar menus and field entries; an empty handler unbinds.
  void set_key_handler(int code, KeyHandler handler);

  // For menus and field entries: waits for a key, makes it the last key and, when a handler is
  // bound to it, runs the handler and returns nothing, so the caller goes on where it was.
  std::optional<int> read_widget_key();

  // --- Taps and clicks (console/pointer_targets.h) ----------------------------------------------
  // A tap a backend reports becomes the keys of the target tapped, read one by one as keys
  // typed; a tap on no target is no key.
  PointerTargets& pointer_targets() { return pointer_targets_; }
  // Tells the display what the program takes now, when that changed; returns the hint before.
  InputHint set_input_hint(InputHint hint);
  const InputHint& input_hint() const { return input_hint_; }

  // --- Settings of the light-bar menu -----------------------------------------------------------
  int message_row() const { return message_row_; }
  bool message_centred() const { return message_centred_; }
  void set_message_row(int row, bool centred) {
    message_row_ = row;
    message_centred_ = centred;
  }
  bool menu_wrap() const { return menu_wrap_; }
  void set_menu_wrap(bool wrap) { menu_wrap_ = wrap; }

  // --- Sound and time ------------------------------------------------------------------------
  // Waits for the next timer tick, then sounds `pitch_hz` for the whole ticks of
  // `duration_ticks` (the fraction dropped, at least one); below 20 Hz the call is silent.
  void tone(double pitch_hz, double duration_ticks);
  // When the last audible tone (20 Hz or more) ended, on clock().
  Clock::Duration last_sound_end() const { return last_sound_end_; }

  // The program's clock; its waits show the screen first, as every wait does.
  Clock& clock() { return presenting_clock_; }

  // --- Graphics ------------------------------------------------------------------------------
  // Shows a graphics picture instead of the text screen until show_text().
  void show_picture(const RgbImage& picture);
  // Back to the text screen: presents the cells as they are.
  void show_text();
  bool showing_picture() const { return showing_picture_; }

  // What the screen means, as text, for screen readers (console/screen_meaning.h).
  ScreenMeaning& meaning() { return meaning_; }

  // Ends the program (throws QuitProgram).
  [[noreturn]] void quit();

  // Makes sure the screen on the display is the one in the cells (before any wait).
  void flush();

 private:
  // The program's clock, presenting the screen before each wait.
  class PresentingClock final : public Clock {
   public:
    explicit PresentingClock(Console& console) : console_(console) {}
    Duration now() const override { return console_.clock_.now(); }
    void sleep_until(Duration deadline) override {
      console_.flush();
      console_.clock_.sleep_until(deadline);
    }

   private:
    Console& console_;
  };

  void changed();
  Cell& at(int row, int column) {
    return cells_[static_cast<std::size_t>(row * kScreenColumns + column)];
  }

  Display& display_;
  KeySource& keys_;
  Clock& clock_;
  ToneSink& tones_;
  ScreenMeaning meaning_;
  PresentingClock presenting_clock_{*this};

  CellGrid cells_{};
  CursorState cursor_{};
  ColorState colors_{};
  bool dirty_ = true;
  bool showing_picture_ = false;

  int last_key_ = 0;
  Clock::Duration last_key_typed_at_{};
  Clock::Duration last_sound_end_{};
  std::map<int, KeyHandler> key_handlers_;
  PointerTargets pointer_targets_;
  std::deque<int> tapped_keys_;  // the rest of the last tap's keys
  InputHint input_hint_;

  int message_row_ = 24;
  bool message_centred_ = false;
  bool menu_wrap_ = false;
};

}  // namespace tavorin
