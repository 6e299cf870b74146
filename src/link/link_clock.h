#pragma once
// The console clock as a count of milliseconds: the local wall time read as if it were UTC, so
// differences are plain subtractions (across a change of daylight saving they jump by an hour).

#include <cstdint>

#include "logging/clock.h"

int64_t LocalClockMs(const TLocalTime& Time);
inline int64_t LocalClockMs(const TClock& Clock) {
  return LocalClockMs(Clock.Now());
}
