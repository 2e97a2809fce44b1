#pragma once

#include "platform/progress_store.h"

namespace tavorin {

// The machine's calendar: the system's real-time clock and the local time zone's offset.
class SystemCalendar final : public Calendar {
 public:
  WallTime now() const override;
};

}  // namespace tavorin
