#pragma once
// The twin run alone: the controller and its pendulum stepped directly, no console and no
// sockets, as fast as they go, with the controller given the drive's settings every 90 ms as the
// console would. Each swing yields the simulator's true orbit: the plane's angle, the ellipse.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "logging/swing_row.h"
#include "sim/bob_controller.h"

struct TTwinRunOptions {
  TBobControllerOptions Controller;  // the pendulum and the controller (see TwinControllerOptions)
  TControllerSettings Drive;         // what every command carries
  double Hours = 24;
  // The pendulum's integration step, whatever Controller.StepTicks says; 0: the console's own
  // simulated runs' step, 5 ms at 4 s and in proportion to the period (a swing in 800 steps of the
  // 4th-order integrator), which keeps a day within a few seconds of CPU.
  double StepSeconds = 0;
  // Called now and then with the share of the run done, 0..1; empty: not called.
  std::function<void(double Done)> Progress;
};

// One swing of the run: its true orbit at the end of the period.
struct TTwinSample {
  double TimeS = 0;        // seconds since the run's start
  double AngleDeg = 0;     // the plane's angle, unwrapped, counter-clockwise from East
  double MinorAxisMm = 0;  // signed: positive circulating counter-clockwise from above
  double SemiMajorMm = 0;
};

// The swings of the run, one at the end of each of the pendulum's periods (PeriodSeconds) until Hours.
std::vector<TTwinSample> RunTwin(const TTwinRunOptions& Options);

// The samples as the precise swing rows the console would have written, for the analysis's
// fits: StartMs is the run's start (milliseconds since 1970), PeriodS each row's period; the
// angle taken to [0, 180), the amplitude and the climate unknown, none settling.
std::vector<TSwingRow> TwinSwingRows(std::span<const TTwinSample> Samples, double PeriodS, int64_t StartMs = 0);
