/*
 * Takes the milliseconds and the local offset from one clock reading, so both describe the same
 * moment.
 */
#include "backends/host/system_calendar.h"

#include <time.h>

namespace tavorin {

WallTime SystemCalendar::now() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm_gmtoff is in seconds: -10800 becomes -180 minutes.
  return WallTime{static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000,
                  static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace tavorin
