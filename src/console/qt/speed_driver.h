#pragma once
// Drives the timer schedule on simulated time from the Qt event loop: N times faster than real
// time, or as fast as the exchanges allow, in slices short enough that the windows stay
// responsive and are brought up to date between slices.

#include <QTimer>
#include <cstdint>

#include "console/qt/main_window.h"
#include "console/simulated_clock.h"
#include "console/timer_schedule.h"

class TSpeedDriver {
 public:
  // Speed: the factor over real time, or 0 for as fast as possible. QuitAfterSeconds: simulated
  // seconds after which the window is closed; < 0 never.
  TSpeedDriver(TMainWindow& Window, TTimerSchedule& Schedule, TSimulatedClock& Clock, double Speed,
               double QuitAfterSeconds);
  void Start();

 private:
  void Wake();

  TMainWindow& FWindow;
  TTimerSchedule& FSchedule;
  TSimulatedClock& FClock;
  double FSpeed;
  int64_t FQuitAt;
  int64_t FSimStart = 0;
  int64_t FWallStart = 0;
  QTimer FTimer;
};
