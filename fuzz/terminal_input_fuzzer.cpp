// Fuzz target for what the terminal backend reads: the input taken as characters (UTF-8, with
// bytes that do not decode taken one by one) is scanned as a late reply after an Esc, one
// character more at a time as the backend does, and each character goes through the key
// mapping both as a character and as a function key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backends/terminal/key_mapping.h"
#include "backends/terminal/terminal_reply.h"
#include "platform/key_codes.h"

namespace {

// The next character: a well-formed UTF-8 sequence's code point, else the byte itself.
char32_t next_character(const std::uint8_t* data, std::size_t size, std::size_t& at) {
  const std::uint8_t lead = data[at];
  int length = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
  if (length <= 1 || at + static_cast<std::size_t>(length) > size) {
    ++at;
    return lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = data[at + static_cast<std::size_t>(i)];
    if ((next >> 6) != 2) {
      ++at;
      return lead;
    }
    c = c << 6 | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return c;
}

bool is_console_key(int code) {
  return (code >= 1 && code <= 255) || (code <= -1 && code >= -9) || code == -40 || code == -41;
}

void check_key(tavorin::terminal::CursesInput input) {
  const std::optional<int> code = tavorin::terminal::map_curses_input(input);
  if (code && !is_console_key(*code)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tavorin::terminal::ReplyScan;
  std::u32string read;
  bool not_reply = false;
  for (std::size_t at = 0; at < size;) {
    const char32_t c = next_character(data, size, at);
    check_key({false, static_cast<std::uint32_t>(c)});
    check_key({true, static_cast<std::uint32_t>(c)});
    check_key({true, 0400u + (static_cast<std::uint32_t>(c) & 0x1FF)});  // the KEY_* range

    read += c;
    const ReplyScan scan = tavorin::terminal::scan_terminal_reply(read);
    // What is typing stays typing however much more is read.
    if (not_reply && scan != ReplyScan::kNotReply) {
      std::abort();
    }
    not_reply = scan == ReplyScan::kNotReply;
    // A whole answer ends as answers end.
    if (scan == ReplyScan::kComplete && c != U'c' && c != U'\\') {
      std::abort();
    }
  }
  return 0;
}
