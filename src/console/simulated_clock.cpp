/*
 * Turns simulated milliseconds into local time, keeping the broken-down second in a cache, and
 * reads the wall clock.
 */
#include "console/simulated_clock.h"

#include <chrono>

TLocalTime TSimulatedClock::Now() const {
  int64_t Second = FEpochMs / 1000;
  int64_t Ms = FEpochMs % 1000;
  // Division truncates toward zero, so -500 ms gives second 0 here. This moves it to second -1 at
  // 500 ms.
  if (Ms < 0) {
    Ms += 1000;
    --Second;
  }
  if (Second != FCachedSecond) {
    FCached = LocalTimeFromEpochMs(Second * 1000);
    FCachedSecond = Second;
  }
  TLocalTime T = FCached;
  T.Millisecond = static_cast<int>(Ms);
  return T;
}

int64_t TSimulatedClock::WallEpochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
