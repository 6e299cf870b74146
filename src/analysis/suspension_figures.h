#pragma once
// What the swing records tell of the suspension: how the precession rate rises and falls with the
// swing plane's azimuth, how much stiffer the support is along one axis (the frequency split) and
// along which, how fast the swing's ellipse is damped, and how the period follows the temperature.
// Azimuths count like the data log's angle: degrees counter-clockwise from East seen from above,
// modulo 180. A figure not yet known is NaN, with the reason in a text beside it; a known figure
// carries its standard error.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

inline constexpr double UnknownSuspensionFigure = std::numeric_limits<double>::quiet_NaN();

// The azimuth bins of the rate: 18 bins of 10 degrees, the first from 0 to 10.
inline constexpr int AzimuthBinCount = 18;
inline constexpr double AzimuthBinWidthDeg = 180.0 / AzimuthBinCount;
// The azimuth figures need the plane to have swept this much of the half turn.
inline constexpr double MinAzimuthCoveredDeg = 90;
// The thermal figure needs the records to span this temperature range.
inline constexpr double MinTemperatureRangeK = 1.0;

// A stretch in which the swing plane stood still (a stall, as stall_watch.h names it): the ellipse's
// precession cancelled the Earth's. Its swings tell the steady ellipse at one azimuth, not how the
// rate and the ellipse follow the azimuth as the plane turns, so the azimuth figures leave them out.
struct TStalledSpan {
  int64_t FromMs = 0;  // its first and last swing, milliseconds since 1970-01-01 00:00 UTC
  int64_t ToMs = 0;
  double AzimuthDeg = UnknownSuspensionFigure;  // where the plane stood, [0, 180)
};

struct TAzimuthBin {
  double CentreDeg = 0;                               // 5, 15, ... 175
  int Blocks = 0;                                     // stretches of swings whose mean azimuth lies in the bin
  double Hours = 0;                                   // the time those stretches span
  double RateDegPerHour = UnknownSuspensionFigure;    // their mean rate, positive counter-clockwise
  double StdErrDegPerHour = UnknownSuspensionFigure;  // from their scatter; needs two stretches
  int Swings = 0;                                     // records whose azimuth lies in the bin
  double MinorAxisMm = UnknownSuspensionFigure;       // their mean signed minor axis
};

// A half hour's mean of the period (the amplitude's part removed) and of the temperature.
struct TPeriodPoint {
  double TemperatureC = 0;
  double PeriodS = 0;
  int Swings = 0;
};

// rate(theta) = Mean + Amplitude sin 2(theta - Phase), in degrees per hour.
struct TRateVsAzimuth {
  double MeanDegPerHour = UnknownSuspensionFigure;
  double MeanStdErrDegPerHour = UnknownSuspensionFigure;
  double AmplitudeDegPerHour = UnknownSuspensionFigure;
  double AmplitudeStdErrDegPerHour = UnknownSuspensionFigure;
  double PhaseDeg = UnknownSuspensionFigure;  // the azimuth where the rate rises through its mean
  double PhaseStdErrDeg = UnknownSuspensionFigure;
  std::array<TAzimuthBin, AzimuthBinCount> Bins{};
  std::string Reason;       // why the fit is not known; empty when it is
  std::string PhaseReason;  // why the phase is not known while the rest is
};

struct TSuspensionFigures {
  int Swings = 0;                // records used: settling swings, broken records and stalls left out
  int StalledSwings = 0;         // usable records left out of the azimuth figures as inside a stall
  double AzimuthCoveredDeg = 0;  // the part of the half turn the plane has swept (10-degree bins)
  double TemperatureRangeK = 0;  // of the half-hour means of the records' temperature

  // The support's anisotropy: the fractional split between the frequency along the stiff axis
  // and across it, in parts per million; the stiff axis's azimuth; the 1/e time of the ellipse's
  // minor axis under the ring and the drive.
  double AnisotropyPpm = UnknownSuspensionFigure;
  double AnisotropyPpmStdErr = UnknownSuspensionFigure;
  double StiffAxisDeg = UnknownSuspensionFigure;
  double StiffAxisDegStdErr = UnknownSuspensionFigure;
  double EllipseDampingS = UnknownSuspensionFigure;
  double EllipseDampingSStdErr = UnknownSuspensionFigure;
  std::string AnisotropyReason;      // why the split (and so the rest) is not known
  std::string StiffAxisReason;       // why the stiff axis is not known while the split is
  std::string EllipseDampingReason;  // why the damping time is not known while the split is

  TRateVsAzimuth RateVsAzimuth;

  // The period's slope against temperature, parts per million per kelvin; the wire's length
  // (and so its expansion) follows twice that.
  double PeriodPpmPerK = UnknownSuspensionFigure;
  double PeriodPpmPerKStdErr = UnknownSuspensionFigure;
  double ExpansionPpmPerK = UnknownSuspensionFigure;
  double ExpansionPpmPerKStdErr = UnknownSuspensionFigure;
  std::string ThermalReason;
  // The fitted line for a plot: PeriodAtMeanS (1 + PeriodPpmPerK 1e-6 (T - MeanTemperatureC)).
  double MeanTemperatureC = UnknownSuspensionFigure;
  double PeriodAtMeanS = UnknownSuspensionFigure;
  std::vector<TPeriodPoint> PeriodPoints;  // in time order, also while the slope is unknown
};
