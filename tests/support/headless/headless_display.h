#pragma once

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/pointer_input.h"
#include "platform/screen_text.h"

namespace tavorin {

// A screen for tests: keeps what was last presented, and the last picture shown.
class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(bool color = true) : color_(color) {}

  void present(const CellGrid& cells, const CursorState& cursor) override {
    cells_ = cells;
    cursor_ = cursor;
    showing_picture_ = false;
    ++presents_;
  }
  void show_picture(const RgbImage& picture) override {
    picture_ = picture;
    showing_picture_ = true;
    ++pictures_shown_;
  }
  bool is_color() const override { return color_; }
  void describe(const ScreenText& text) override {
    if (text.said != text_.said) {
      announcements_.push_back(text.announcement);
    }
    text_ = text;
  }
  void hint_input(const InputHint& hint) override { hints_.push_back(hint); }

  const CellGrid& cells() const { return cells_; }
  const CursorState& cursor() const { return cursor_; }
  const RgbImage& picture() const { return picture_; }
  bool showing_picture() const { return showing_picture_; }
  int presents() const { return presents_; }
  int pictures_shown() const { return pictures_shown_; }
  // What the screen means as last described, and every announcement so far (code page 850).
  const ScreenText& text() const { return text_; }
  const std::vector<std::string>& announcements() const { return announcements_; }
  // Every input hint given, in order; the last is the one in force.
  const std::vector<InputHint>& hints() const { return hints_; }

 private:
  bool color_;
  CellGrid cells_{};
  CursorState cursor_{};
  RgbImage picture_{};
  bool showing_picture_ = false;
  int presents_ = 0;
  int pictures_shown_ = 0;
  ScreenText text_{};
  std::vector<std::string> announcements_;
  std::vector<InputHint> hints_;
};

}  // namespace tavorin
