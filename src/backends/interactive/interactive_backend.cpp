#include "backends/interactive/interactive_backend.h"

namespace tavorin {

void KeyQueue::push(int code) {
  if (size_ == kCapacity) {
    return;
  }
  codes_[(first_ + size_) % kCapacity] = code;
  ++size_;
}

std::optional<int> KeyQueue::pop() {
  if (size_ == 0) {
    return std::nullopt;
  }
  const int code = codes_[first_];
  first_ = (first_ + 1) % kCapacity;
  --size_;
  return code;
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
    const std::optional<Clock::Duration> wake = paint(start, deadline);
    if (for_key && !keys_.empty()) {
      return;
    }
    if (deadline && start >= *deadline) {
      return;
    }
    sleep_until(start, wake, for_key);
  }
}

}  // namespace tavorin
