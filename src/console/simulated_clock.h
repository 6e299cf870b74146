#pragma once
// A clock on simulated time, for runs faster than real time: it starts at the wall clock's time
// and moves only when the timer schedule moves it, so every stamp, file name and day change
// follows the simulated day.

#include <cstdint>

#include "logging/clock.h"

class TSimulatedClock final : public TClock {
 public:
  explicit TSimulatedClock(int64_t StartEpochMs) { Set(StartEpochMs); }

  TLocalTime Now() const override;
  int64_t EpochMs() const { return FEpochMs; }
  void Set(int64_t EpochMs) { FEpochMs = EpochMs; }

  // Milliseconds since the Unix epoch on the wall clock.
  static int64_t WallEpochMs();

 private:
  int64_t FEpochMs = 0;
  // The broken-down time of the last second asked for, so a run of readings within one second
  // costs no time-zone lookup.
  mutable int64_t FCachedSecond = INT64_MIN;
  mutable TLocalTime FCached{};
};
