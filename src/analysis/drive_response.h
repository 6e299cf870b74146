#pragma once
// The amplitude's response to the drive current. The central drive pulse feeds the amplitude
// with a gain per step of current and the air takes it at the damping rate:
//   dA/dt = -A / tau + g I.
// The amplitude control switches between a maximal and a minimal current; where it holds one of
// them for a while (the amplitude far from its set-point: after a start, a resync, a push), the
// amplitude rises or falls by a measurable amount. A stretch of at least MinResponseRunSwings
// swings at one current is cut into pieces of ResponseRunSeconds; each piece gives its slope, a
// line through its amplitudes, at its mean amplitude, and the slopes against the amplitude and
// the current give tau and g, with standard errors from the slopes' scatter about the fit. While
// the control switches from swing to swing, the amplitude's change per swing lies below what the
// rim coil's pass times resolve, and short stretches at one current are the dither's chance, not
// the current's work: they are left out.

#include <limits>
#include <span>
#include <string>

inline constexpr int MinResponseRunSwings = 40;
inline constexpr double ResponseRunSeconds = 120;
inline constexpr int MinResponseRuns = 3;

struct TDriveSwing {
  double TimeS = 0;  // any steady origin
  double AmplitudeMm = std::numeric_limits<double>::quiet_NaN();
  int Current = 0;  // +1 maximal, -1 minimal, 0 not known (the drive off)
};

struct TDriveResponse {
  double DampingTimeS = std::numeric_limits<double>::quiet_NaN();
  double DampingTimeStdErrS = std::numeric_limits<double>::quiet_NaN();
  double GainMmPerSPerStep = std::numeric_limits<double>::quiet_NaN();  // g: mm/s of amplitude per step of current
  double GainStdErr = std::numeric_limits<double>::quiet_NaN();
  int Runs = 0;        // pieces of the stretches at one current that entered the fit
  std::string Reason;  // why tau and g are not known; empty when they are
  bool Known() const { return Reason.empty(); }
};

// Swings in time order; a gap of more than MaxGapS between two ends a stretch. The currents in
// steps of the controller's scale.
TDriveResponse FitDriveResponse(std::span<const TDriveSwing> Swings, double MaximalCurrent, double MinimalCurrent,
                                double MaxGapS = 10);
