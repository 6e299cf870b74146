#pragma once
// What position processing makes of one report: the bob's position, the zero correction, the
// farthest point and precession angle, the swing ellipse's axes, and what of it is new in this
// report. Plain values: whoever shows them decides how.

#include <cstdint>

struct TSwingGeometry {
  // The four sensors are being calibrated: only their raw readings against the common target
  // are given (the Offset fields); none of the position work below ran.
  bool Calibrating = false;
  int32_t OffsetNorth = 0;
  int32_t OffsetSouth = 0;
  int32_t OffsetEast = 0;
  int32_t OffsetWest = 0;

  // The report's half swing: the first (true) or the second.
  bool HalfSwing = false;
  // Normalised position of the report (after the zero correction when it is on).
  double PosNS = 0.0;
  double PosEW = 0.0;

  // The zero correction was updated at this report's centre pass.
  bool ZeroCorrectionUpdated = false;
  double AvZeroCorrectionNS = 0.0;
  double AvZeroCorrectionEW = 0.0;

  // This report carries the centre pass that starts a first half swing, at this position.
  bool CenterPass = false;
  double CenterPosNS = 0.0;
  double CenterPosEW = 0.0;

  // This report's position is the farthest point of its half swing; the averaged farthest point
  // and the precession angle (degrees, from east, counter-clockwise positive) that follow.
  bool FoundFarthest = false;
  double AvFarthestPosNS = 0.0;
  double AvFarthestPosEW = 0.0;
  double PrecessionAngle_Degrees = 0.0;

  // The ellipse was measured at this report's centre pass: the averaged centre-pass position in
  // the frame of the swing line (x along it), the axis ratio against the previous swing's major
  // axis, and both axes in mm.
  bool EllipseUpdated = false;
  double MinorAxisAlong = 0.0;
  double MinorAxisAcross = 0.0;
  double EllipseRatio_Percent = 0.0;
  double EllipseMajorAxis_mm = 0.0;
  double EllipseMinorAxis_mm = 0.0;

  // A full swing ended at this report: its data record is due.
  bool SwingComplete = false;
};
