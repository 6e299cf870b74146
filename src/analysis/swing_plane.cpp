/*
 * Unwraps swing-plane angles, either one step at a time or through an unwrapper that keeps the
 * last result.
 */
#include "analysis/swing_plane.h"

#include <cmath>

double UnwrapSwingPlane(double PreviousUnwrappedDeg, double AngleDeg) {
  // This is the nearest whole number of half turns: a previous angle of 170 and a new angle of 5
  // give 0.917, rounded to 1, so 185.
  const double Turns = std::nearbyint((PreviousUnwrappedDeg - AngleDeg) / 180.0);
  return AngleDeg + 180.0 * Turns;
}

double TSwingPlaneUnwrapper::Unwrap(double AngleDeg) {
  if (!std::isfinite(AngleDeg)) return std::nan("");
  FLast = FStarted ? UnwrapSwingPlane(FLast, AngleDeg) : AngleDeg;
  FStarted = true;
  return FLast;
}
