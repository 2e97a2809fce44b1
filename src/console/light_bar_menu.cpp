/*
 * Draws a menu of prompts and runs a key loop that moves one lit bar among them until a prompt is
 * chosen or Esc is pressed. Prompts are added first, each drawn unlit at once; run() then lights
 * one, shows its message and says it for screen readers. Each move goes through one local function
 * that keeps bar, message and spoken line together. Taps are turned into the same arrow and Enter
 * keys, so the loop has no separate path for them.
 */
#include "console/light_bar_menu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/key_codes.h"

namespace tavorin {
namespace {

// Folds only a to z; accented code page 850 letters must match exactly.
int fold_case(int ch) {
  return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch;
}

}  // namespace

void LightBarMenu::prompt(int row, int column, std::string_view text, std::string_view message) {
  // The tap area starts as the text's own cells, right edge included: 5 characters at column 10
  // end at 14.
  prompts_.push_back(Prompt{row, column, std::string(text), std::string(message), row, column, row,
                            column + static_cast<int>(text.size()) - 1});
  draw(prompts_.size() - 1, false);
}

void LightBarMenu::tap_area(int top, int left, int bottom, int right) {
  if (prompts_.empty()) {
    return;
  }
  Prompt& p = prompts_.back();
  p.tap_top = top;
  p.tap_left = left;
  p.tap_bottom = bottom;
  p.tap_right = right;
}

void LightBarMenu::draw(std::size_t index, bool lit) {
  const Prompt& p = prompts_[index];
  const ColorState colors = console_.color();
  const ColorState shown{
      lit ? shown_enhanced(colors.enhanced, console_.is_color()) : colors.standard,
      colors.enhanced};
  console_.set_color(shown);
  console_.write_at(p.row, p.column, p.text);
  console_.set_color(colors);
}

void LightBarMenu::show_message(std::size_t index) {
  const int row = console_.message_row();
  if (shown_message_column_ >= 0) {
    console_.write_at(row, shown_message_column_, std::string(shown_message_length_, ' '));
    shown_message_column_ = -1;
  }
  const std::string& message = prompts_[index].message;
  if (message.empty()) {
    return;
  }
  const int length = static_cast<int>(message.size());
  // Centres over 79 columns: a message of 20 starts at column 29, and one longer than 79 at 0.
  const int column = console_.message_centred() ? std::max(0, (79 - length) / 2) : 0;
  console_.write_at(row, column, message);
  shown_message_column_ = column;
  shown_message_length_ = message.size();
}

void LightBarMenu::say_lit(std::size_t index) {
  const Prompt& p = prompts_[index];
  const std::string line = joined(readable(p.text), readable(p.message)) + ", " +
                           std::to_string(index + 1) + " de " + std::to_string(prompts_.size());
  const std::size_t first = p.text.find_first_not_of(' ');
  const int offset = first == std::string::npos ? 0 : static_cast<int>(first);
  // Counting at least one cell keeps the region from ending left of its start when the text is
  // empty.
  const int last = p.column + std::max(static_cast<int>(p.text.size()), 1) - 1;
  SayOptions options;
  options.focus = ScreenPoint{p.row, p.column + offset};
  options.lit = true;
  console_.meaning().say(line, ScreenRegion{p.row, p.column, p.row, last}, options);
}

// Compares the key with each prompt's first non-blank character; the earliest prompt wins when
// several share a letter, and the prompt count means no match. The cast to unsigned char lets
// bytes above 127 equal key codes 128 to 255.
std::size_t LightBarMenu::first_match(int key) const {
  for (std::size_t i = 0; i < prompts_.size(); ++i) {
    const std::string& text = prompts_[i].text;
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos &&
        fold_case(static_cast<unsigned char>(text[first])) == fold_case(key)) {
      return i;
    }
  }
  return prompts_.size();
}

int LightBarMenu::run(int initial) {
  if (prompts_.empty()) {
    return 0;
  }
  const std::size_t count = prompts_.size();
  std::size_t current =
      (initial >= 1 && static_cast<std::size_t>(initial) <= count) ? initial - 1 : 0;

  const CursorShape shape = console_.set_cursor(CursorShape::kOff);
  // Unlights the old prompt before current changes, since draw() needs its index. A move to the
  // same prompt redraws it but is not spoken again.
  auto move_to = [&](std::size_t next) {
    const bool moved = next != current;
    draw(current, false);
    current = next;
    draw(current, true);
    show_message(current);
    if (moved) {
      say_lit(current);
    }
  };
  draw(current, true);
  show_message(current);
  say_lit(current);

  // A tap on a prompt moves the bar there and chooses it, with the keys that would.
  PointerTargets::Layer targets = console_.pointer_targets().open_layer();
  for (std::size_t i = 0; i < count; ++i) {
    const Prompt& p = prompts_[i];
    targets.add({p.tap_top, p.tap_left, p.tap_bottom, p.tap_right,
                 [&current, i](int /*row*/, int /*column*/) {
                   // Built at the time of the tap from where the bar is then, which is why current
                   // is captured by reference. With the bar at index 1, a tap on index 4 gives
                   // three Downs and Enter; on the lit prompt, Enter alone. The steps go straight
                   // there, so they do not depend on wrapping.
                   std::vector<int> keys(current < i ? i - current : current - i,
                                         current < i ? key::kDown : key::kUp);
                   keys.push_back(key::kEnter);
                   return keys;
                 }});
  }

  // Stays -1 while the menu runs, because 0 is already the answer for Esc.
  int choice = -1;
  while (choice < 0) {
    const std::optional<int> key = console_.read_widget_key();
    if (!key) {
      continue;  // a key handler ran; the menu goes on as it was
    }
    switch (*key) {
      case key::kUp:
      case key::kLeft:
        if (current > 0) {
          move_to(current - 1);
        } else if (console_.menu_wrap()) {
          move_to(count - 1);
        }
        break;
      case key::kDown:
      case key::kRight:
        if (current + 1 < count) {
          move_to(current + 1);
        } else if (console_.menu_wrap()) {
          move_to(0);
        }
        break;
      case key::kHome:
        move_to(0);
        break;
      case key::kEnd:
        move_to(count - 1);
        break;
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn:
        choice = static_cast<int>(current) + 1;
        break;
      case key::kEsc:
        choice = 0;
        break;
      default:
        // A matching first letter chooses at once, without Enter; other printable keys leave the
        // bar where it is.
        if (key::is_printable(*key)) {
          const std::size_t match = first_match(*key);
          if (match < count) {
            move_to(match);
            choice = static_cast<int>(match) + 1;
          }
        }
        break;
    }
  }
  console_.set_cursor(shape);
  return choice;
}

}  // namespace tavorin
