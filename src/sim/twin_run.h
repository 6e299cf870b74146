#pragma once
// The twin run alone: the controller and its pendulum stepped directly, no console and no
// sockets, as fast as they go, with the controller given the drive's settings every 90 ms as the
// console would. Each swing yields the simulator's true orbit: the plane's angle, the ellipse.

#include <functional>
#include <vector>

#include "sim/bob_controller.h"

struct TTwinRunOptions {
  TBobControllerOptions Controller;  // the pendulum and the controller (see TwinControllerOptions)
  TControllerSettings Drive;         // what every command carries
  double Hours = 24;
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

std::vector<TTwinSample> RunTwin(const TTwinRunOptions& Options);
