// Fuzz target for the decoders of text that comes from outside: the terminal's answer to the
// capability query, and UTF-8 turned into screen bytes and back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backends/terminal/picture_encoding.h"
#include "platform/cp850.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const tavorin::terminal::QueryReply reply = tavorin::terminal::parse_query_reply(input);
  (void)tavorin::terminal::choose_picture_method(reply, false, "truecolor");

  // Every character decodes to one screen byte or "?", and printable screen bytes make UTF-8
  // that decodes back to them (the control range shows glyphs that are never typed as keys).
  std::size_t characters = 0;
  for (std::size_t at = 0; at < input.size(); ++characters) {
    const std::size_t before = at;
    (void)tavorin::decode_utf8_at(input, at);
    if (at <= before || at > input.size()) {
      std::abort();
    }
  }
  const std::string screen = tavorin::utf8_to_cp850(input);
  if (screen.size() != characters) {
    std::abort();
  }
  std::string printable;
  for (const char byte : screen) {
    if (static_cast<unsigned char>(byte) >= 0x20) {
      printable += byte;
    }
  }
  if (tavorin::utf8_to_cp850(tavorin::cp850_to_utf8(printable)) != printable) {
    std::abort();
  }
  return 0;
}
