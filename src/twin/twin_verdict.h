#pragma once
// What a twin run tells the keeper: whether the swing plane stalls (the stall watch at Foucault's
// rate of the site), how much its rate wobbles with the azimuth (the amplitude K of
// R0 + K sin 2(theta - theta0), fitted as the report's section on the suspension fits it, the stalls left
// out), how wide the ellipse opens and the plane's mean rate.

#include <span>
#include <string>
#include <vector>

#include "analysis/stall_watch.h"
#include "analysis/suspension_figures.h"
#include "sim/twin_run.h"

struct TTwinVerdict {
  std::vector<TStall> Stalls;  // every stall named, in time order (the last may be going on)
  double WobbleDegPerHour = UnknownSuspensionFigure;
  double WobbleStdErrDegPerHour = UnknownSuspensionFigure;
  std::string WobbleWhy;  // why the wobble is unknown; empty when known
  TRateVsAzimuth Rate;    // the fit and its azimuth bins, for the page
  double CoveredDeg = 0;  // how much of the half turn the plane swept outside the stalls
  double MaxMinorAxisMm = 0;
  double MeanRateDegPerHour = UnknownSuspensionFigure;  // negative: clockwise, as in the north
  double FoucaultDegPerHour = UnknownSuspensionFigure;
  double Hours = 0;  // the run's length, to its last swing

  bool Stalled() const { return !Stalls.empty(); }
};

// The verdict on one run's swings, of a pendulum of PeriodS at LatitudeDeg.
TTwinVerdict JudgeTwinRun(std::span<const TTwinSample> Samples, double PeriodS, double LatitudeDeg);

// "stall near 101.5 deg after 7.9 h; wobble +-9.8 deg/h; minor axis up to 11.6 mm", or with
// "goes round", or "wobble unknown (the plane swept 40 of the 90 degrees needed)".
std::string VerdictText(const TTwinVerdict& Verdict);
