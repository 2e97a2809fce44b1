#pragma once

#include <string>
#include <vector>

namespace tavorin {

// Where the process's standard error went at start, and whether the log took the first line.
struct ErrorLog {
  std::string path;      // empty when there is no log
  bool written = false;  // false also when the log opened but could not be written (a full disk)
};

// Sends the process's standard error to Tavorin's log, so that what libraries print there (a
// sound library's complaints about a missing card, for one) cannot paint over the screen.
// The log is $XDG_STATE_HOME/tavorin/tavorin.log, by default ~/.local/state/tavorin/tavorin.log.
// The folders below $XDG_STATE_HOME (or $HOME) are made 0700 where missing, and are never
// links; the log's own folder must belong to the user. Only a regular file is taken as the log,
// and opening it never waits. Where no log can be opened, standard error goes to /dev/null.
ErrorLog redirect_stderr_to_log();

// The start lines about the sound and the log: that the program runs without sound and where
// the reason is, or that there is no log (so that nothing the libraries say can be read later).
// Code page 850 bytes, each at most kStartNoticeWidth of them.
std::vector<std::string> start_notices(bool sound, const ErrorLog& log);
inline constexpr std::size_t kStartNoticeWidth = 70;

}  // namespace tavorin
