// Fuzz target for field entry, run on the headless console with the keys the input gives.
// The first byte shapes the field (number or text, its width and place, a check, a filter),
// every later byte is a key: bytes below 0xF0 are their own code (control keys and code page
// 850 characters), the rest F1 (whose handler draws over the screen and puts it back) and the
// other function keys. Whatever is typed, the variable keeps its form and the screen outside
// the field stays as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/field_entry.h"
#include "platform/key_codes.h"
#include "support/headless/headless_console.h"

namespace {

int key_for(std::uint8_t byte) {
  if (byte < 0xF0) {
    return byte;
  }
  if (byte == 0xF0) {
    return tavorin::key::kF1;
  }
  return tavorin::key::function_key(2 + (byte - 0xF1) % 11);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavorin;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t shape = data[0];
  const bool numeric = (shape & 1) != 0;
  const int digits = 1 + (shape >> 1) % 5;
  const int width = numeric ? digits : 1 + (shape >> 1) % 70;
  const int row = (shape >> 3) % kScreenRows;
  const int column = kScreenColumns - width - (shape >> 5) % 8;

  HeadlessConsole h;
  Console& console = h.console;
  console.write_at(0, 0, std::string(kScreenColumns, '.'));
  console.set_key_handler(key::kF1, [&console] {
    const ScreenImage screen = console.save_screen();
    console.write_at(5, 5, "F1: ajuda");
    console.restore_screen(screen);
  });
  for (std::size_t i = 1; i < size; ++i) {
    h.keys.press(key_for(data[i]));
  }

  FieldOptions options;
  if ((shape & 0x40) != 0) {
    options.check = [](std::string_view content) { return content.find(' ') != 0; };
  }
  if ((shape & 0x80) != 0) {
    options.filter = [](int key) { return key >= 'a' && key <= 'z' ? key - 32 : key; };
  }
  const CellGrid before = console.cells();

  const int old_number = 42 % (digits == 1 ? 10 : 100);
  int number = old_number;
  const std::string old_text(static_cast<std::size_t>(width), 'x');
  std::string text = old_text;
  FieldExit exit = FieldExit::kEscape;
  try {
    exit = numeric ? enter_number(console, row, column, number, digits, options)
                   : enter_text(console, row, column, text, options);
  } catch (const ScriptExhausted&) {
    return 0;  // the keys ran out with the field still open
  }

  if (numeric) {
    int limit = 1;
    for (int i = 0; i < digits; ++i) {
      limit *= 10;
    }
    if (number < 0 || number >= limit || (exit == FieldExit::kEscape && number != old_number)) {
      std::abort();
    }
  } else {
    if (text.size() != old_text.size() || (exit == FieldExit::kEscape && text != old_text)) {
      std::abort();
    }
    if (exit != FieldExit::kEscape && options.check && !options.check(text)) {
      std::abort();
    }
  }
  const CellGrid& after = console.cells();
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      const std::size_t at = static_cast<std::size_t>(r * kScreenColumns + c);
      const bool in_field = r == row && c >= column && c < column + width;
      if (!in_field && !(after[at] == before[at])) {
        std::abort();
      }
    }
  }
  return 0;
}
