#pragma once
// A swing plane has no arrow: its angle is known modulo 180 degrees. Unwrapping turns the angles
// of successive swings into one continuous angle, so a slow turn through many half turns reads
// as a straight line against time.

// The angle equal to AngleDeg modulo 180 degrees that lies nearest to PreviousUnwrappedDeg.
double UnwrapSwingPlane(double PreviousUnwrappedDeg, double AngleDeg);

// Unwraps a sequence of swing-plane angles. Angles that are not finite are refused (NaN
// returned, the state unchanged); the first finite angle is kept as it is.
class TSwingPlaneUnwrapper {
 public:
  double Unwrap(double AngleDeg);
  void Reset() { FStarted = false; }
  bool Started() const { return FStarted; }
  double Last() const { return FLast; }

 private:
  bool FStarted = false;
  double FLast = 0;
};
