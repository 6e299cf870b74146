#pragma once
// The replay: the twin started from the state its pendulum had at the start of the last day (or
// of the whole run when shorter), the swing plane's azimuth and minor axis and the amplitude
// from the precise rows there, and run alone (sim/twin_run.h) through the same span. Its plane
// is held against the measured one in half hours: the rate of each (the same figures path as the
// report's spans) and the mean minor axis, their root-mean-square difference against the rms of
// the errors the two carry, and whether each plane stalled. The twin replays its pendulum when
// every one of these agrees.
//
// The errors: the measured figure's own (the plane's wander and the sensors' noise, from the
// figures' block scatter), and the twin's from its fitted support. The ellipse an anisotropic
// support opens grows with the split and lasts with the ellipse's damping time, so the minor axis
// and the ellipse's part of the rate (the measured rate less Foucault's) carry the relative
// errors of both.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "report/report_figures.h"
#include "sim/twin_file.h"
#include "sim/twin_run.h"

// The twin's file beside summary.json.
inline constexpr const char* TwinFileName = "twin.json";

inline constexpr int64_t ReplayBlockMs = 30 * 60 * 1000;
// A replay needs this many half hours with figures on both sides.
inline constexpr int MinReplayBlocks = 2;
// The twin's figure agrees when the rms difference lies within this many of the measured
// figures' rms standard error.
inline constexpr double ReplaySigmas = 3.0;
// The span the twin runs through, at most.
inline constexpr int64_t ReplaySpanMs = 24 * 3600 * 1000;

struct TReplayBlock {
  TRealTimeMs From = 0;
  double MeasuredRate = std::numeric_limits<double>::quiet_NaN();  // deg/h
  double MeasuredRateErr = std::numeric_limits<double>::quiet_NaN();
  double TwinRate = std::numeric_limits<double>::quiet_NaN();
  double TwinRateErr = 0;                                           // from the twin's fitted support
  double MeasuredMinor = std::numeric_limits<double>::quiet_NaN();  // mm
  double MeasuredMinorErr = std::numeric_limits<double>::quiet_NaN();
  double TwinMinor = std::numeric_limits<double>::quiet_NaN();
  double TwinMinorErr = 0;
};

// How one figure of the twin compares: the rms difference over the half hours and its limit.
struct TReplayFigure {
  double Rms = std::numeric_limits<double>::quiet_NaN();
  double Limit = std::numeric_limits<double>::quiet_NaN();
  int Blocks = 0;
  bool Agrees() const { return Rms <= Limit; }
};

struct TTwinReplay {
  std::string Reason;  // why there is no replay; empty when there is one
  TRealTimeMs From = 0, To = 0;
  double StartAngleDeg = std::numeric_limits<double>::quiet_NaN();  // measured, unwrapped as the report's
  double StartMinorMm = std::numeric_limits<double>::quiet_NaN();
  double StartAmplitudeMm = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::string> Ideal;    // the twin's values taken as ideal
  std::vector<TTwinSample> Samples;  // the twin's swings, TimeS from From
  double AngleOffsetDeg = 0;         // added to the twin's angle to lie on the measured one's turns
  std::vector<TReplayBlock> Blocks;
  // The relative error of the ellipse the twin's support opens: its split's and its ellipse
  // damping's combined (0 without a fitted split).
  double SupportRelErr = 0;
  TReplayFigure Rate, Minor;
  bool StallKnown = false;  // with a latitude, stalls are named
  bool MeasuredStalled = false, TwinStalled = false;
  bool Replays = false;
  std::string Verdict;  // "The twin replays its pendulum: ..." or "The twin does not replay ...: ..."
  bool Done() const { return Reason.empty(); }
};

TTwinReplay ReplayTwin(const TTwin& Twin, const TReportInput& Input, const TReportFigures& Figures,
                       const std::function<void(double Done)>& Progress = {});
// The replay left out, and why ("not run (--no-replay)").
TTwinReplay NoReplay(const std::string& Reason);
