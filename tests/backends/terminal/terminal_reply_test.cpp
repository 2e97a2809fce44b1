/*
 * Checks how the characters after an Esc are sorted into the start of a terminal's reply, a whole
 * reply, or something else such as a typed key or a run too long to be a reply.
 */
#include "backends/terminal/terminal_reply.h"

#include <gtest/gtest.h>

namespace tavorin::terminal {
namespace {

TEST(TerminalReply, LateAnswersAreRecognisedAndTypingIsNot) {
  struct Case {
    std::u32string after_escape;
    ReplyScan scan;
  };
  const Case cases[] = {
      {U"", ReplyScan::kIncomplete},
      {U"[", ReplyScan::kIncomplete},
      {U"[?", ReplyScan::kIncomplete},
      {U"[?62;4;22", ReplyScan::kIncomplete},
      {U"[?62;4;22c", ReplyScan::kComplete},
      {U"[?1;2c", ReplyScan::kComplete},
      {U"[?62cx", ReplyScan::kNotReply},
      {U"[A", ReplyScan::kNotReply},  // an arrow ncurses did not know
      {U"[?6x", ReplyScan::kNotReply},
      {U"_", ReplyScan::kIncomplete},
      {U"_Gi=31;OK", ReplyScan::kIncomplete},
      {U"_Gi=31;OK\x1b\\", ReplyScan::kComplete},
      {U"_x", ReplyScan::kNotReply},
      {U"a", ReplyScan::kNotReply},  // Esc, then a letter typed
      {U"[?" + std::u32string(200, U'1'), ReplyScan::kNotReply},
  };
  for (const Case& c : cases) {
    // The inputs hold control characters and one has 202 characters, so a failure prints the
    // length and not the text.
    EXPECT_EQ(scan_terminal_reply(c.after_escape), c.scan) << c.after_escape.size();
  }
}

}  // namespace
}  // namespace tavorin::terminal
