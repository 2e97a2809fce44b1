#pragma once
// The light-bar menu: prompts drawn where they stand, one of them lit in the enhanced colour,
// chosen with the arrows, Home, End, Enter, PgUp, PgDn, or the first letter of a prompt.

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace tavorin {

class LightBarMenu {
 public:
  explicit LightBarMenu(Console& console) : console_(console) {}

  // Draws the prompt at once in the standard colour and adds it to the menu. The message is
  // shown on the message row while the prompt is lit; an empty one shows nothing.
  void prompt(int row, int column, std::string_view text, std::string_view message = {});

  // A tap anywhere in rows top..bottom, columns left..right counts as a tap on the prompt
  // last added (the button drawn around it); without it only the prompt's own cells do.
  void tap_area(int top, int left, int bottom, int right);

  // Runs the menu from prompt `initial` (1..n, anything else means 1). Returns the chosen
  // prompt's number, or 0 for Esc. The chosen prompt stays lit and its message stays shown.
  int run(int initial = 1);

 private:
  struct Prompt {
    int row;
    int column;
    std::string text;
    std::string message;
    int tap_top, tap_left, tap_bottom, tap_right;
  };

  void draw(std::size_t index, bool lit);
  void show_message(std::size_t index);
  // The lit prompt, its message and its place in the menu, as the screen's line.
  void say_lit(std::size_t index);
  std::size_t first_match(int key) const;

  Console& console_;
  std::vector<Prompt> prompts_;
  // Where the message on screen stands, so the next one can blank it first.
  int shown_message_column_ = -1;
  std::size_t shown_message_length_ = 0;
};

}  // namespace tavorin
