#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/key_source.h"

namespace tavorin {

// Thrown when the program waits for ever for a key and the script has none left: the test
// has seen all it scripted.
struct ScriptExhausted {};

struct ScriptedKey {
  int code = 0;
  // When the key is typed on the virtual clock; nothing means "as soon as the program reads".
  std::optional<Clock::Duration> at;
};

// Keys from a test. A key typed at a given time waits in the buffer until the program reads,
// as a real keyboard buffer does; a read with a deadline before it times out.
class ScriptedKeys final : public KeySource {
 public:
  // Asked for more keys whenever the script runs dry; returning nothing leaves it dry.
  using Responder = std::function<std::optional<ScriptedKey>()>;

  explicit ScriptedKeys(Clock& clock) : clock_(clock) {}

  void press(int code) { script_.push_back(ScriptedKey{code, std::nullopt}); }
  void press_at(Clock::Duration at, int code) { script_.push_back(ScriptedKey{code, at}); }
  // Each byte of `text` as a key pressed at once.
  void type(std::string_view text) {
    for (const char c : text) {
      press(static_cast<unsigned char>(c));
    }
  }
  void set_responder(Responder responder) { responder_ = std::move(responder); }
  bool empty() const { return script_.empty(); }
  std::size_t reads() const { return reads_; }

  std::optional<int> next_key(std::optional<Clock::Duration> deadline) override;
  std::optional<Clock::Duration> typed_at() const override { return typed_at_; }

 private:
  Clock& clock_;
  std::deque<ScriptedKey> script_;
  Responder responder_;
  std::size_t reads_ = 0;
  std::optional<Clock::Duration> typed_at_;
};

}  // namespace tavorin
