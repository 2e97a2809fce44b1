#pragma once

#include <vector>

#include "platform/display.h"
#include "platform/pointer_input.h"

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
  void hint_input(const InputHint& hint) override { hints_.push_back(hint); }

  const CellGrid& cells() const { return cells_; }
  const CursorState& cursor() const { return cursor_; }
  const RgbImage& picture() const { return picture_; }
  bool showing_picture() const { return showing_picture_; }
  int presents() const { return presents_; }
  int pictures_shown() const { return pictures_shown_; }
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
  std::vector<InputHint> hints_;
};

}  // namespace tavorin
