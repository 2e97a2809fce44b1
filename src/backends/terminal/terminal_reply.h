#pragma once
// Answers the terminal sends to the capability query at start-up. A terminal that answers late
// (over a slow link, say) delivers its answer after the query's wait has ended, where ncurses
// reads it as typed keys: an Esc and a run of characters. These must never reach the program.

#include <string_view>

namespace tavorin::terminal {

enum class ReplyScan {
  kNotReply,    // what follows the Esc is something the student typed
  kIncomplete,  // could still become an answer: read on
  kComplete,    // a whole answer: drop it
};

// Looks at the characters read after an Esc: a device attributes answer "[?...c" or a kitty
// graphics answer "_G...<Esc>\". Answers longer than a terminal ever sends count as typing.
ReplyScan scan_terminal_reply(std::u32string_view after_escape);

}  // namespace tavorin::terminal
