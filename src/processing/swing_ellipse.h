#pragma once
// The swing's ellipse from every position reading of the swing, not from the one position at the
// centre pass: for a bob on an ellipse with semi-axes a and b, two readings a phase step d apart
// span a triangle with the centre whose doubled area, x1 y2 - y1 x2, is a b sin d whatever their
// phase. Summed over the consecutive readings of a full swing, the areas give a b with the noise
// of all the swing's readings (about the square root of two over their number times one
// reading's), where the centre pass gives one reading's. Divided by the major axis squared they
// give the signed ratio b / a (a^2 + b^2 from the readings' mean squared distance), which the caller turns into mm with
// the amplitude it measures.
//
// The swing's orientation comes from the same readings: the second moments of the positions over
// a full swing, sampled evenly in phase, are those of the ellipse, whose major axis they give
// without the bias of a single farthest reading (which lies after the apex, beside the axis by
// the minor axis's share of the phase step).
//
// The phase step is a full turn over the readings a swing holds, counted from the reports'
// sequence numbers (a missed report leaves its interval counted and its pair out) and averaged
// over the swings, so the exchange's real cadence counts, not its nominal 90 ms.

#include <cstdint>
#include <limits>

class TSwingEllipse {
 public:
  // Forget the swing under way and the cadence (talking started again).
  void Restart();
  // One position reading, normalised (x east, y north, after the zero correction), with its
  // report's sequence number.
  void Reading(double X, double Y, uint8_t MessageNumber);
  // A full swing ended with the last reading: the signed ratio of its minor to its major axis
  // (positive circulating counter-clockwise), NaN when the swing held too few readings. The next
  // swing starts.
  double FinishSwing();
  // The orientation of the swing FinishSwing ended: the major axis's angle in degrees,
  // counter-clockwise from east, on the half turn nearest NearDeg; NaN when unknown.
  double LastAngleDeg(double NearDeg) const;

  // The mean number of report intervals a swing holds (NaN before the first swing).
  double IntervalsPerSwing() const { return FIntervalsPerSwing; }

 private:
  bool FWhole = false;  // the swing under way began at a swing's end, not with the readings
  int FOddSwings = 0;   // swings in a row whose interval count left the mean alone
  bool FHaveLast = false;
  uint8_t FLastNumber = 0;
  double FLastX = 0, FLastY = 0;
  // The swing under way.
  double FAreas = 0;  // sum of x1 y2 - y1 x2 over consecutive readings
  int FPairs = 0;
  int FIntervals = 0;
  double FSxx = 0, FSyy = 0, FSxy = 0;  // second moments of the readings
  int FReadings = 0;
  int FCadenceSwings = 0;  // swings in the mean of intervals per swing
  double FLastAxisDeg = std::numeric_limits<double>::quiet_NaN();
  double FIntervalsPerSwing = std::numeric_limits<double>::quiet_NaN();
};
