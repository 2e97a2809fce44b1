#pragma once

#include "platform/clock.h"

namespace tavorin {

// Pauses about `milliseconds` (a fraction is dropped; zero or less does not wait). From 256 ms
// on, whole 55 ms units are waited on the timer tick, each ending at a tick boundary, and the
// rest as plain time; below 256 ms the wait is plain time only, never lengthened to a tick.
void MILLISEC(Clock& clock, double milliseconds);

}  // namespace tavorin
