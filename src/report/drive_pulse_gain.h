#pragma once
// What one step of drive current does to the amplitude, as the controller times its pulses: a
// short run of the bare controller (no console, no air) with the maximal current forced and a
// known push per step, from a plane swing of the pendulum's amplitude. Its amplitude's rise per
// second, per step and per unit of push turns the gain the logs show (mm/s of amplitude per step)
// into the push the simulator's controller takes (m/s^2 per step).

#include <string>

#include "sim/controller_settings.h"

struct TDrivePulseGain {
  // mm/s of amplitude per step of current, per m/s^2 of push per step; NaN when not known.
  double MmPerSPerAccel = 0;
  std::string Reason;  // why not known
};

// Simulated seconds of the run, of which the first CalibrationSettleS let the detectors lock.
inline constexpr double CalibrationSeconds = 150;
inline constexpr double CalibrationSettleS = 30;

TDrivePulseGain MeasureDrivePulseGain(const TControllerSettings& Drive, double PeriodS, double AmplitudeMm,
                                      double LatitudeDeg, int TickMicroseconds);
