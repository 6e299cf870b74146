#pragma once
// The window's four timers on simulated time: each fires at its own interval, in time order,
// with the simulated clock standing at its due time while its handler runs. This is how the
// console runs N times faster than real time, or as fast as the exchanges allow.

#include <cstdint>
#include <functional>
#include <vector>

#include "console/simulated_clock.h"
#include "console/u_main.h"

class TTimerSchedule {
 public:
  // The timers start counting at the clock's present time.
  TTimerSchedule(TConsole& Console, TSimulatedClock& Clock);

  // Runs every timer due up to UntilEpochMs, earliest first (ties in the window's timer order),
  // while KeepGoing (checked before each timer) allows; then the clock stands at UntilEpochMs,
  // unless KeepGoing stopped it early.
  void RunUntil(int64_t UntilEpochMs, const std::function<bool()>& KeepGoing = {});
  // The due time of the next timer.
  int64_t NextDue() const;

  // Runs after each tick of the send timer (the embedded simulator answers there).
  std::function<void()> AfterSend;
  uint64_t SendTicks() const { return FSendTicks; }

 private:
  struct TEntry {
    TTimer* Timer;
    int64_t Interval;
    int64_t Due;
    bool IsSend;
  };
  TConsole& FConsole;
  TSimulatedClock& FClock;
  std::vector<TEntry> FEntries;
  uint64_t FSendTicks = 0;
};
