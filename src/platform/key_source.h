#pragma once

#include <optional>

#include "platform/clock.h"

namespace tavorin {

// Thrown by Console::quit(), and by a backend asked to stop (a signal, the window closed),
// and caught in main(), so that every backend is restored on the way out by its destructor.
struct QuitProgram {};

// Where keys come from: the keyboard of a terminal or window, or a test's script. A key is a
// code of the key table (platform/key_codes.h). Keys typed while the program is busy
// are kept, in order, for the next call.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // The next key, waiting until `deadline` on the program's clock at most, or for ever when
  // there is no deadline. Nothing when the deadline passed without a key.
  virtual std::optional<int> next_key(std::optional<Clock::Duration> deadline) = 0;

  // When the key next_key() gave last was typed, on the program's clock, for a source that
  // knows (a key typed during a tone is read only after it). Nothing: when it was read.
  virtual std::optional<Clock::Duration> typed_at() const { return std::nullopt; }
};

}  // namespace tavorin
