#pragma once

#include <string>

namespace tavorin {

// Sends the process's standard error to Tavorin's log, so that what libraries print there (a
// sound library's complaints about a missing card, for one) cannot paint over the screen.
// The log is $XDG_STATE_HOME/tavorin/tavorin.log, by default ~/.local/state/tavorin/tavorin.log;
// only a regular file is taken there, and opening it never waits. Where no log can be opened,
// standard error goes to /dev/null instead. Returns the log's path, or an empty text when there
// is no log.
std::string redirect_stderr_to_log();

}  // namespace tavorin
