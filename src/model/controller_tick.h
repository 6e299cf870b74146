#pragma once
// The lengths of the bob controller's timer tick and the pendulums each one serves. Every pass
// time, window, drive time and counter the controller keeps is a 16-bit count of its ticks, so a
// longer pendulum needs a controller that counts more slowly. The centre-pass windows run a little
// beyond a half swing (CentreWindowReach of it); their end is the longest count a period asks for.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

// The tick lengths a controller offers, shortest first, in microseconds.
inline constexpr std::array<int, 3> ControllerTicks = {100, 200, 400};
inline constexpr int DefaultTickMicroseconds = 100;

// The periods the simulator and the demo parameter set are made for, seconds.
inline constexpr double ShortestPendulumPeriodS = 2.5;
inline constexpr double LongestPendulumPeriodS = 16.0;
inline constexpr double DefaultPendulumPeriodS = 4.0;

// The centre windows end this share of a half swing after the last pass (21000 at 20000 ticks).
inline constexpr double CentreWindowReach = 1.05;
inline constexpr double LargestTickCount = 65535;

constexpr bool ControllerTickOffered(int TickMicroseconds) {
  for (const int T : ControllerTicks)
    if (T == TickMicroseconds) return true;
  return false;
}

// The longest period whose centre windows a tick's 16-bit counts still hold: 12.48 s at 100 us.
constexpr double LongestPeriodForTick(int TickMicroseconds) {
  return 2 * LargestTickCount * TickMicroseconds * 1e-6 / CentreWindowReach;
}

constexpr bool TickHoldsPeriod(int TickMicroseconds, double PeriodS) {
  return TickMicroseconds > 0 && PeriodS > 0 && PeriodS <= LongestPeriodForTick(TickMicroseconds);
}

// The shortest tick offered that holds the period (the finest timing); 0 when none does.
constexpr int ShortestTickForPeriod(double PeriodS) {
  for (const int T : ControllerTicks)
    if (TickHoldsPeriod(T, PeriodS)) return T;
  return 0;
}

// The list "100, 200 or 400" for messages.
inline constexpr const char* ControllerTicksText = "100, 200 or 400";

// Why a period given by PeriodOption does not fit the tick given by --tick-length.
inline std::string TickTooShortText(const char* PeriodOption, double PeriodS, int TickMicroseconds) {
  char Text[240];
  std::snprintf(Text, sizeof Text,
                "%s %g needs a longer tick than --tick-length %d: its centre windows, a little beyond a half swing "
                "of %g s, overflow the controller's 16-bit counts (%d us holds periods up to %.1f s)",
                PeriodOption, PeriodS, TickMicroseconds, PeriodS / 2, TickMicroseconds,
                std::floor(LongestPeriodForTick(TickMicroseconds) * 10) / 10);
  return Text;
}
