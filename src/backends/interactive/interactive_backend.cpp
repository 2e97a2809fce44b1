/*
 * Runs every wait as one loop that takes events, stamps new keys, paints and sleeps, with the keys
 * held in a ring buffer.
 */
#include "backends/interactive/interactive_backend.h"

namespace tavorin {

void KeyQueue::push(int code) {
  if (size_ == kCapacity) {
    return;
  }
  // The end wraps round: with first_ 13 and size_ 4, the slot is 17 % 15 = 2.
  codes_[(first_ + size_) % kCapacity] = code;
  ++size_;
}

std::optional<int> KeyQueue::pop() {
  if (size_ == 0) {
    return std::nullopt;
  }
  const int code = codes_[first_];
  // Without a stamp the slot may still hold an earlier key's time, so none is given.
  last_popped_at_ = stamped_ > 0 ? std::optional(typed_at_[first_]) : std::nullopt;
  first_ = (first_ + 1) % kCapacity;
  --size_;
  stamped_ -= stamped_ > 0 ? 1 : 0;
  return code;
}

void KeyQueue::stamp_new(Clock::Duration at) {
  for (; stamped_ < size_; ++stamped_) {
    typed_at_[(first_ + stamped_) % kCapacity] = at;
  }
}

InteractiveBackend::InteractiveBackend() = default;

std::optional<int> InteractiveBackend::next_key(std::optional<Clock::Duration> deadline) {
  wait(deadline, /*for_key=*/true);
  return keys_.pop();
}

void InteractiveBackend::wait(std::optional<Clock::Duration> deadline, bool for_key) {
  for (;;) {
    take_events();
    const Clock::Duration start = now();
    keys_.stamp_new(start);
    const std::optional<Clock::Duration> wake = paint(start, deadline);
    if (for_key && !keys_.empty()) {
      return;
    }
    if (deadline && start >= *deadline) {
      return;
    }
    // An early return is harmless, as the loop checks everything again.
    sleep_until(start, wake, for_key);
  }
}

}  // namespace tavorin
