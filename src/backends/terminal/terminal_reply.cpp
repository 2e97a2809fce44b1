/*
 * Sorts the characters read after an Esc into typing, an unfinished terminal answer or a whole
 * one, rescanning the run from its start on each call because nothing is kept between calls.
 */
#include "backends/terminal/terminal_reply.h"

namespace tavorin::terminal {
namespace {

// Counted without the Esc; it also bounds a "_G" run whose end never comes, which would otherwise
// stay incomplete.
constexpr std::size_t kLongestReply = 128;

bool is_digit_or_separator(char32_t c) {
  return (c >= U'0' && c <= U'9') || c == U';';
}

}  // namespace

ReplyScan scan_terminal_reply(std::u32string_view after_escape) {
  if (after_escape.empty()) {
    return ReplyScan::kIncomplete;
  }
  if (after_escape.size() > kLongestReply) {
    return ReplyScan::kNotReply;
  }
  const char32_t introducer = after_escape[0];
  if (introducer == U'[') {
    // Device attributes: "[?" then digits and ";" then "c".
    if (after_escape.size() == 1) {
      return ReplyScan::kIncomplete;
    }
    if (after_escape[1] != U'?') {
      return ReplyScan::kNotReply;
    }
    for (std::size_t i = 2; i < after_escape.size(); ++i) {
      if (after_escape[i] == U'c') {
        // The "c" must be the last character: "[?62;4c" is complete, "[?62;4cx" is not an answer.
        return i + 1 == after_escape.size() ? ReplyScan::kComplete : ReplyScan::kNotReply;
      }
      if (!is_digit_or_separator(after_escape[i])) {
        return ReplyScan::kNotReply;
      }
    }
    return ReplyScan::kIncomplete;
  }
  if (introducer == U'_') {
    // Kitty graphics: "_G" then the answer, ended by Esc "\".
    if (after_escape.size() == 1) {
      return ReplyScan::kIncomplete;
    }
    if (after_escape[1] != U'G') {
      return ReplyScan::kNotReply;
    }
    const std::size_t n = after_escape.size();
    // The shortest whole answer is "_G", Esc, "\". A run ending in the Esc alone is still
    // incomplete.
    if (n >= 4 && after_escape[n - 2] == U'\x1b' && after_escape[n - 1] == U'\\') {
      return ReplyScan::kComplete;
    }
    return ReplyScan::kIncomplete;
  }
  return ReplyScan::kNotReply;
}

}  // namespace tavorin::terminal
