#pragma once
// Single-field entry. A number field (picture "999", "9999") shows its value right-aligned and
// the first digit typed replaces the old value; a text field is overtyped at the variable's
// width. Left, Right, Home, End, Backspace and Delete edit inside the field; Enter, or typing
// past the end, leaves when the check holds; Esc leaves with the variable unchanged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/pointer_targets.h"

namespace tavorin {

enum class FieldExit { kEnter, kTypedPast, kEscape };

struct FieldOptions {
  // The field's own colour string; empty means the console's enhanced colour.
  std::string_view color_string;
  // Whether the field may be left with this content (Esc always leaves).
  std::function<bool(std::string_view content)> check;
  // Turns a typed printable key into the byte to store, or 0 to refuse it (the key does
  // nothing). Without a filter a text field takes every printable key.
  std::function<int(int key)> filter;
  // What the field asks, as a screen reader says it with the value; empty means the text
  // left of the field on its row.
  std::string_view label;
  // Taps beside the field that stand for keys, as on choices the question writes next to it;
  // met while the field is edited.
  std::vector<PointerTargets::Target> tap_choices;
};

// Edits `value` in a field of `digits` places at (row, column).
FieldExit enter_number(Console& console, int row, int column, int& value, int digits,
                       const FieldOptions& options = {});

// Edits `value` in place; the field is as wide as `value` is long.
FieldExit enter_text(Console& console, int row, int column, std::string& value,
                     const FieldOptions& options = {});

// How a number field shows `value`: right-aligned in `digits` places.
std::string format_number(int value, int digits);

}  // namespace tavorin

namespace tavorin {

// Shows a field as it stands before its entry runs, in the colour the entry will edit it in,
// so that a dialog shows its field with the rest before the entry's first wait.
void show_number_field(Console& console, int row, int column, int value, int digits,
                       const FieldOptions& options = {});
void show_text_field(Console& console, int row, int column, std::string_view value,
                     const FieldOptions& options = {});

}  // namespace tavorin
