/*
 * Computes the two precession laws from the latitude and from the swing's ellipse, converting
 * radians to degrees and seconds to hours.
 */
#include "analysis/precession_laws.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double DegPerRad = 180.0 / std::numbers::pi;
}

double FoucaultRateDegPerHour(double LatitudeDeg) {
  if (!std::isfinite(LatitudeDeg) || std::fabs(LatitudeDeg) > 90.0) return std::nan("");
  // At 45 deg north, sin is 0.7071, so the rate is -15.041 * 0.7071 = -10.636 deg/h.
  return -EarthTurnDegPerHour * std::sin(LatitudeDeg / DegPerRad);
}

double AiryRateDegPerHour(double SemiMajor_m, double SemiMinor_m, double Period_s, double Gravity) {
  if (!std::isfinite(SemiMajor_m) || !std::isfinite(SemiMinor_m) || !std::isfinite(Period_s) || !(Period_s > 0) ||
      !(Gravity > 0))
    return std::nan("");
  const double Omega = 2 * std::numbers::pi / Period_s;
  // The pendulum's length follows from its period, for example T = 4 s gives w = 1.571 rad/s and L
  // = 3.97 m.
  const double Length = Gravity / (Omega * Omega);
  const double RadPerSecond = 3.0 / 8.0 * Omega * SemiMajor_m * SemiMinor_m / (Length * Length);
  return RadPerSecond * DegPerRad * 3600.0;
}
