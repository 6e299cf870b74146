#include "console/qt/speed_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// Wall time one slice may take before the windows get their turn; as fast as the exchanges
// allow, the windows are brought up to date ten times a second, which still reads as live and
// leaves the processor to the pendulum.
constexpr int64_t SliceMs = 30;
constexpr int64_t MaxSpeedSliceMs = 100;

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TSpeedDriver::TSpeedDriver(TMainWindow& Window, TTimerSchedule& Schedule, TSimulatedClock& Clock, double Speed,
                           double QuitAfterSeconds)
    : FWindow(Window),
      FSchedule(Schedule),
      FClock(Clock),
      FSpeed(Speed),
      FQuitAt(QuitAfterSeconds < 0 ? INT64_MAX
                                   : Clock.EpochMs() + static_cast<int64_t>(std::llround(QuitAfterSeconds * 1000.0))) {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, &FWindow, [this] { Wake(); });
}

void TSpeedDriver::Start() {
  FSimStart = FClock.EpochMs();
  FWallStart = SteadyMs();
  FTimer.start(0);
}

void TSpeedDriver::Wake() {
  const int64_t SliceEnd = SteadyMs() + (FSpeed > 0 ? SliceMs : MaxSpeedSliceMs);
  const auto InSlice = [SliceEnd] { return SteadyMs() < SliceEnd; };
  int64_t Target = FQuitAt;
  if (FSpeed > 0) {
    const double Elapsed = static_cast<double>(SteadyMs() - FWallStart) * FSpeed;
    Target = std::min(FQuitAt, FSimStart + static_cast<int64_t>(Elapsed));
  }
  FSchedule.RunUntil(Target, InSlice);
  FWindow.SyncAll();
  if (FClock.EpochMs() >= FQuitAt) {
    FWindow.close();
    return;
  }
  int Delay = 0;
  if (FSpeed > 0 && FClock.EpochMs() >= Target) {
    const double Wait = static_cast<double>(FSchedule.NextDue() - FClock.EpochMs()) / FSpeed;
    Delay = static_cast<int>(std::clamp(Wait, 0.0, 1000.0));
  }
  FTimer.start(Delay);
}
