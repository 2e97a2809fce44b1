#include "console/field_entry.h"

#include <algorithm>

#include "platform/cp850.h"
#include "platform/key_codes.h"

namespace tavorin {
namespace {

enum class FieldLook { kShown, kEditing };

// A field's colours: its own colour string over the current colours when it has one; else the
// current colours while it is only shown, and the enhanced colour in both slots while it is
// edited.
ColorState field_colors(const Console& console, const FieldOptions& options, FieldLook look) {
  const ColorState current = console.color();
  if (!options.color_string.empty()) {
    return apply_color_string(current, options.color_string);
  }
  if (look == FieldLook::kShown) {
    return current;
  }
  const std::uint8_t shown = shown_enhanced(current.enhanced, console.is_color());
  return ColorState{shown, shown};
}

// The text left of a field on its row, back to a frame or the screen's edge: what the field
// asks, in the dialogs that write their question in front of it.
std::string label_left_of(const Console& console, int row, int column) {
  std::string text;
  for (int c = column - 1; c >= 0; --c) {
    const std::uint8_t byte = console.cell(row, c).ch;
    const char32_t shown = cp850_to_unicode(byte);
    if (shown >= 0x2500 && shown <= 0x25A0) {
      break;
    }
    text.insert(text.begin(), static_cast<char>(byte));
  }
  return readable(text);
}
// Puts the hint that held before an entry back however the entry ends (a key handler may end
// the program from inside it).
struct HintRestorer {
  Console& console;
  InputHint hint;
  ~HintRestorer() { console.set_input_hint(hint); }
};

class FieldEditor {
 public:
  FieldEditor(Console& console, int row, int column, std::string buffer, bool numeric,
              const FieldOptions& options)
      : console_(console),
        row_(row),
        column_(column),
        buffer_(std::move(buffer)),
        numeric_(numeric),
        options_(options),
        edit_colors_(field_colors(console, options, FieldLook::kEditing)) {}

  // Runs the edit; on return buffer() holds what the field was left with.
  FieldExit run() {
    const std::string original = buffer_;
    if (buffer_.empty()) {
      return FieldExit::kEnter;
    }
    bool first_key = true;
    const std::string label =
        options_.label.empty() ? label_left_of(console_, row_, column_) : readable(options_.label);
    bool opened = false;
    // The field wants the student's keyboard; a tap in a text field puts the cursor where it
    // fell, as Home and Right would (a number field is typed over whole, so a tap is no key).
    InputHint hint = console_.input_hint();
    hint.field = InputHint::Field{row_, column_, static_cast<int>(buffer_.size())};
    const InputHint previous_hint = console_.set_input_hint(std::move(hint));
    PointerTargets::Layer targets = console_.pointer_targets().open_layer();
    targets.add(
        {row_, column_, row_, column_ + static_cast<int>(last()), [this](int /*row*/, int column) {
           std::vector<int> keys;
           if (!numeric_) {
             keys.push_back(key::kHome);
             keys.insert(keys.end(), static_cast<std::size_t>(column - column_), key::kRight);
           }
           return keys;
         }});
    for (const PointerTargets::Target& choice : options_.tap_choices) {
      targets.add(choice);
    }
    const HintRestorer restore_hint{console_, previous_hint};
    for (;;) {
      draw(edit_colors_);
      say(label, opened);
      opened = true;
      const std::optional<int> key = console_.read_widget_key();
      if (!key) {
        continue;  // a key handler ran; the entry goes on with what was typed so far
      }
      const bool was_first = first_key;
      first_key = false;
      switch (*key) {
        case key::kEnter:
          if (check()) {
            return FieldExit::kEnter;
          }
          break;
        case key::kEsc:
          buffer_ = original;
          return FieldExit::kEscape;
        case key::kLeft:
          position_ = position_ > 0 ? position_ - 1 : 0;
          break;
        case key::kRight:
          position_ = std::min(position_ + 1, last());
          break;
        case key::kHome:
          position_ = 0;
          break;
        case key::kEnd:
          position_ = std::min(buffer_.find_last_not_of(' ') == std::string::npos
                                   ? 0
                                   : buffer_.find_last_not_of(' ') + 1,
                               last());
          break;
        case key::kBackspace:
          if (position_ > 0) {
            --position_;
            erase_at(position_);
          }
          break;
        case key::kDelete:
          erase_at(position_);
          break;
        default:
          if (const int byte = accepted(*key); byte != 0) {
            if (numeric_ && was_first) {
              std::fill(buffer_.begin(), buffer_.end(), ' ');
            }
            buffer_[position_] = static_cast<char>(byte);
            if (position_ == last()) {
              if (check()) {
                return FieldExit::kTypedPast;
              }
              position_ = 0;  // refused: start again at the first place
            } else {
              ++position_;
            }
          } else {
            first_key = was_first;  // a refused key changes nothing
          }
          break;
      }
    }
  }

  void draw(ColorState colors) {
    const ColorState previous = console_.set_color(colors);
    console_.write_at(row_, column_, buffer_);
    console_.set_color(previous);
    console_.set_position(row_, column_ + static_cast<int>(position_));
  }

  const std::string& buffer() const { return buffer_; }

  // The question and the value as the screen's line; once the field is open only the value
  // is announced, as it is typed.
  void say(const std::string& label, bool opened) {
    const std::string value = readable(buffer_);
    const std::string line = joined(label, value);
    SayOptions options;
    options.focus = ScreenPoint{row_, column_ + static_cast<int>(position_)};
    options.lit = true;
    const std::string_view typed = value.empty() ? std::string_view("vazio") : value;
    if (opened) {
      options.announcement = typed;
    }
    console_.meaning().say(
        line, ScreenRegion{row_, column_, row_, column_ + static_cast<int>(last())}, options);
  }

 private:
  std::size_t last() const { return buffer_.size() - 1; }

  bool check() const { return !options_.check || options_.check(buffer_); }

  int accepted(int key) const {
    if (!key::is_printable(key)) {
      return 0;
    }
    if (numeric_) {
      return (key >= '0' && key <= '9') ? key : 0;
    }
    return options_.filter ? options_.filter(key) : key;
  }

  void erase_at(std::size_t at) {
    buffer_.erase(at, 1);
    buffer_ += ' ';
  }

  Console& console_;
  int row_;
  int column_;
  std::string buffer_;
  bool numeric_;
  const FieldOptions& options_;
  ColorState edit_colors_;
  std::size_t position_ = 0;
};

}  // namespace

std::string format_number(int value, int digits) {
  std::string text = std::to_string(value);
  const auto width = static_cast<std::size_t>(std::max(digits, 0));
  if (text.size() > width) {
    return std::string(width, '*');
  }
  return std::string(width - text.size(), ' ') + text;
}

FieldExit enter_number(Console& console, int row, int column, int& value, int digits,
                       const FieldOptions& options) {
  FieldEditor editor(console, row, column, format_number(value, digits), true, options);
  const FieldExit exit = editor.run();
  if (exit != FieldExit::kEscape) {
    int typed = 0;
    for (const char c : editor.buffer()) {
      if (c >= '0' && c <= '9') {
        typed = typed * 10 + (c - '0');
      }
    }
    value = typed;
  }
  FieldEditor shown(console, row, column, format_number(value, digits), true, options);
  shown.draw(field_colors(console, options, FieldLook::kShown));
  return exit;
}

void show_number_field(Console& console, int row, int column, int value, int digits,
                       const FieldOptions& options) {
  show_text_field(console, row, column, format_number(value, digits), options);
}

void show_text_field(Console& console, int row, int column, std::string_view value,
                     const FieldOptions& options) {
  FieldEditor shown(console, row, column, std::string(value), false, options);
  shown.draw(field_colors(console, options, FieldLook::kEditing));
}

FieldExit enter_text(Console& console, int row, int column, std::string& value,
                     const FieldOptions& options) {
  FieldEditor editor(console, row, column, value, false, options);
  const FieldExit exit = editor.run();
  value = editor.buffer();
  editor.draw(field_colors(console, options, FieldLook::kShown));
  return exit;
}

}  // namespace tavorin
