/*
 * Gives the swing's amplitude either from rim-coil crossing times or from the position sensors'
 * major axis scaled by a calibration factor. MeasureAmplitude prefers a positive rim figure and
 * feeds it, with the same swing's axis, into TAmplitudeCalibration, so later rimless swings reuse
 * that factor.
 */
#include "analysis/amplitude.h"

#include <cmath>
#include <numbers>

namespace {
bool Positive(double X) {
  return std::isfinite(X) && X > 0;
}
}  // namespace

double RimCrossingAmplitudeMm(double CrossingTicks, double PeriodTicks, double RimRadiusMm) {
  if (!Positive(CrossingTicks) || !Positive(PeriodTicks) || !Positive(RimRadiusMm)) return std::nan("");
  const double Sine = std::fabs(std::sin(2 * std::numbers::pi * CrossingTicks / PeriodTicks));
  const double A = RimRadiusMm / Sine;
  // The 1e-9 floor rejects a crossing at a centre pass. For example, a crossing at 250 ticks of a
  // 1000-tick period gives sin(pi/2) = 1, so A equals the rim radius.
  return std::isfinite(A) && Sine > 1e-9 ? A : std::nan("");
}

double RimPassesAmplitudeMm(double OutwardTicks, double InwardTicks, double PeriodTicks, double RimRadiusMm) {
  if (!std::isfinite(OutwardTicks) || !std::isfinite(InwardTicks) || !Positive(PeriodTicks) || !Positive(RimRadiusMm))
    return std::nan("");
  const double Apart = InwardTicks - OutwardTicks;
  // This window keeps the cosine positive. For example, Apart = 250 of 1000 ticks gives cos(pi/4)
  // = 0.707, so R = 50 mm yields 70.7 mm.
  if (!(Apart > 0 && Apart < PeriodTicks / 2)) return std::nan("");
  return RimRadiusMm / std::cos(std::numbers::pi * Apart / PeriodTicks);
}

double SensorAmplitudeMm(double MajorAxisUnits, double FactorMmPerUnit) {
  if (!std::isfinite(MajorAxisUnits) || MajorAxisUnits < 0 || !Positive(FactorMmPerUnit)) return std::nan("");
  return MajorAxisUnits * FactorMmPerUnit;
}

void TAmplitudeCalibration::RimMeasured(double RimAmplitudeMm, double MajorAxisUnits) {
  // The axis floor keeps a near-zero major axis from producing an enormous factor.
  if (!Positive(RimAmplitudeMm) || !(std::isfinite(MajorAxisUnits) && MajorAxisUnits > 1e-6)) return;
  FFactor = RimAmplitudeMm / MajorAxisUnits;
  FFromRim = true;
}

double TAmplitudeCalibration::FactorMmPerUnit(double CalibrateEllipseAxisMm) const {
  return FFromRim ? FFactor : CalibrateEllipseAxisMm;
}

TMeasuredAmplitude MeasureAmplitude(double RimAmplitudeMm, double MajorAxisUnits, TAmplitudeCalibration& Calibration,
                                    double CalibrateEllipseAxisMm) {
  TMeasuredAmplitude M;
  if (Positive(RimAmplitudeMm)) {
    Calibration.RimMeasured(RimAmplitudeMm, MajorAxisUnits);
    M.Mm = RimAmplitudeMm;
    M.Source = TAmplitudeSource::Rim;
    return M;
  }
  M.Mm = SensorAmplitudeMm(MajorAxisUnits, Calibration.FactorMmPerUnit(CalibrateEllipseAxisMm));
  // Source stays None when the sensors give NaN.
  if (std::isfinite(M.Mm)) M.Source = TAmplitudeSource::Sensors;
  return M;
}
