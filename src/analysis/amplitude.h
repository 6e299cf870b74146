#pragma once
// The swing's amplitude measured, never the set-point. The bob moves as x = A sin(2 pi t / T)
// from a centre pass, so it crosses the rim coil's radius R at the time t with
// sin(2 pi t / T) = R / A: a rim pass time and the measured period give A = R / |sin(2 pi t / T)|.
// The outward and the inward crossing of one half swing lie dt apart with cos(pi dt / T) = R / A,
// which does not depend on when the centre pass was seen. A swing too small to reach the coil has
// no rim passes; then the position sensors' major axis gives the amplitude with a calibration in
// mm per normalised unit: the one last established from rim crossings, else the operator's
// CalibrateEllipseAxis_mm.

#include <limits>

#include "logging/swing_row.h"

// The amplitude (mm) from a rim crossing CrossingTicks after a centre pass, with the measured
// period and the rim coil's radius; NaN when a figure is not finite or not positive, or the
// crossing lies on a centre pass.
double RimCrossingAmplitudeMm(double CrossingTicks, double PeriodTicks, double RimRadiusMm);

// The amplitude (mm) from the outward and the inward crossing of one half swing (both in ticks
// from the same centre pass); NaN unless 0 < inward - outward < half a period.
double RimPassesAmplitudeMm(double OutwardTicks, double InwardTicks, double PeriodTicks, double RimRadiusMm);

// The amplitude (mm) of a major axis in the position sensors' normalised units; NaN when a
// figure is not finite or the factor not positive.
double SensorAmplitudeMm(double MajorAxisUnits, double FactorMmPerUnit);

// The sensors' calibration for the amplitude: the factor of the last swing whose amplitude the
// rim crossings gave, else the operator's factor.
class TAmplitudeCalibration {
 public:
  // A swing of RimAmplitudeMm (from its rim crossings) with the major axis MajorAxisUnits: the
  // factor from now on. Not finite or not positive figures leave the factor as it was.
  void RimMeasured(double RimAmplitudeMm, double MajorAxisUnits);
  void Forget() { FFromRim = false; }
  bool FromRim() const { return FFromRim; }
  // mm per normalised unit: the rim's factor when there is one, else CalibrateEllipseAxisMm.
  double FactorMmPerUnit(double CalibrateEllipseAxisMm) const;

 private:
  bool FFromRim = false;
  double FFactor = 0;
};

struct TMeasuredAmplitude {
  double Mm = std::numeric_limits<double>::quiet_NaN();
  TAmplitudeSource Source = TAmplitudeSource::None;
};

// The swing's amplitude: the rim's (RimAmplitudeMm finite: it also calibrates the sensors), else
// the sensors' major axis with the calibration; None when neither gives one.
TMeasuredAmplitude MeasureAmplitude(double RimAmplitudeMm, double MajorAxisUnits, TAmplitudeCalibration& Calibration,
                                    double CalibrateEllipseAxisMm);
