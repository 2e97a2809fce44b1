/*
 * Answers key reads from a queue, asking the responder for one key when it is empty, and sleeps on
 * the clock until the key's time or the deadline.
 */
#include "support/headless/scripted_keys.h"

namespace tavorin {

std::optional<int> ScriptedKeys::next_key(std::optional<Clock::Duration> deadline) {
  ++reads_;
  if (script_.empty() && responder_) {
    if (std::optional<ScriptedKey> more = responder_()) {
      script_.push_back(*more);
    }
  }
  if (script_.empty()) {
    if (!deadline) {
      throw ScriptExhausted{};
    }
    clock_.sleep_until(*deadline);
    return std::nullopt;
  }
  const ScriptedKey next = script_.front();
  const Clock::Duration typed_at = next.at.value_or(clock_.now());
  // A key due exactly at the deadline is delivered; a later one stays queued for the next read.
  if (deadline && typed_at > *deadline) {
    clock_.sleep_until(*deadline);
    return std::nullopt;
  }
  clock_.sleep_until(typed_at);
  script_.pop_front();
  typed_at_ = typed_at;
  return next.code;
}

}  // namespace tavorin
