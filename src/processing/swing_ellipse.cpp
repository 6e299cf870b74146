#include "processing/swing_ellipse.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
// A swing of fewer intervals than this is broken off (a restart, a resync).
constexpr int MinIntervals = 8;
// Weight of the newest swing in the mean of intervals per swing.
constexpr double CadenceWeight = 0.05;
// A swing whose interval count lies further than this share from the mean (a missed centre pass
// made it two) leaves the mean alone.
constexpr double CadenceTolerance = 0.25;
}  // namespace

void TSwingEllipse::Restart() {
  FWhole = false;
  FOddSwings = 0;
  FHaveLast = false;
  FAreas = 0;
  FPairs = 0;
  FIntervals = 0;
  FSxx = FSyy = FSxy = 0;
  FReadings = 0;
  FCadenceSwings = 0;
  FLastAxisDeg = std::numeric_limits<double>::quiet_NaN();
  FIntervalsPerSwing = std::numeric_limits<double>::quiet_NaN();
}

void TSwingEllipse::Reading(double X, double Y, uint8_t MessageNumber) {
  if (!std::isfinite(X) || !std::isfinite(Y)) return;
  if (FHaveLast) {
    const int Step = static_cast<uint8_t>(MessageNumber - FLastNumber);
    FIntervals += Step;
    if (Step == 1) {
      FAreas += FLastX * Y - FLastY * X;
      ++FPairs;
    }
  }
  FHaveLast = true;
  FLastNumber = MessageNumber;
  FLastX = X;
  FLastY = Y;
  FSxx += X * X;
  FSyy += Y * Y;
  FSxy += X * Y;
  ++FReadings;
}

double TSwingEllipse::LastAngleDeg(double NearDeg) const {
  if (!std::isfinite(FLastAxisDeg)) return FLastAxisDeg;
  if (!std::isfinite(NearDeg)) return FLastAxisDeg;
  return NearDeg + std::remainder(FLastAxisDeg - NearDeg, 180.0);
}

double TSwingEllipse::FinishSwing() {
  const double Intervals = FIntervals;
  const double Areas = FAreas;
  const int Pairs = FPairs;
  FAreas = 0;
  FPairs = 0;
  FIntervals = 0;
  const double Sxx = FSxx, Syy = FSyy, Sxy = FSxy;
  const double Readings = FReadings;
  FSxx = FSyy = FSxy = 0;
  FReadings = 0;
  FLastAxisDeg = std::numeric_limits<double>::quiet_NaN();
  // The readings before the first swing's end are only part of a swing.
  const bool Whole = FWhole;
  FWhole = true;
  if (!Whole || Intervals < MinIntervals || Pairs < MinIntervals || !(Sxx + Syy > 0))
    return std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(FIntervalsPerSwing))
    FIntervalsPerSwing = Intervals, FCadenceSwings = 1;
  else if (std::fabs(Intervals - FIntervalsPerSwing) <= CadenceTolerance * FIntervalsPerSwing)
    FIntervalsPerSwing += std::max(CadenceWeight, 1.0 / ++FCadenceSwings) * (Intervals - FIntervalsPerSwing);
  else if (++FOddSwings >= 3)
    FIntervalsPerSwing = Intervals, FCadenceSwings = 1;  // the cadence itself changed
  else
    return std::numeric_limits<double>::quiet_NaN();
  FOddSwings = 0;
  FLastAxisDeg = 0.5 * std::atan2(2 * Sxy, Sxx - Syy) * 180 / std::numbers::pi;
  const double Step = 2 * std::numbers::pi / FIntervalsPerSwing;
  // a b from the areas; a^2 + b^2 is twice the mean squared distance of readings even in phase
  // (the farthest reading falls short of the apex by up to half a step).
  const double AB = Areas / (Pairs * std::sin(Step));
  const double Sum2 = 2 * (Sxx + Syy) / Readings;
  const double A2 = (Sum2 + std::sqrt(std::max(0.0, Sum2 * Sum2 - 4 * AB * AB))) / 2;
  return A2 > 0 ? AB / A2 : std::numeric_limits<double>::quiet_NaN();
}
