/*
 * Turns the bob's offset and speed into 10-bit converter counts. Each sensor model computes a
 * level from the header's constants and passes it through ToAdc, which rounds it and holds it in
 * range. The centre detectors fall off with a Lorentzian of the miss distance, and the rim
 * detectors with a Gaussian of the distance from the coil radius.
 */
#include "sim/bob_signals.h"

#include <algorithm>
#include <cmath>

using namespace BobSignal;

TAdcValue ToAdc(double Level) {
  // A negative level lands at 0 flagged over range, the same as a NaN.
  if (!(Level >= 0)) return {0, true};  // also not-a-number
  if (Level > AdcMax) return {static_cast<uint16_t>(AdcMax), true};
  // std::nearbyint follows the current rounding mode; under the default it rounds half to even, so
  // 511.5 and 512.5 both give 512.
  return {static_cast<uint16_t>(std::nearbyint(Level)), false};
}

TPmsReadings ReadPms(double XMm, double YMm, const TPmsNoise& Noise) {
  // Opposite sensors move in opposite directions: YMm 10 gives North 700 + 7 = 707 and South 693.
  // Only the value is kept, so the over-range flag is dropped.
  return {ToAdc(PmsRest + PmsPerMm * YMm + Noise.North).Value, ToAdc(PmsRest - PmsPerMm * YMm + Noise.South).Value,
          ToAdc(PmsRest + PmsPerMm * XMm + Noise.East).Value, ToAdc(PmsRest - PmsPerMm * XMm + Noise.West).Value};
}

namespace {
double Lorentz(double Distance, double Reach) {
  // 1 at zero distance and 1/2 at Distance == Reach: 20 mm from the electrode, 300 + 500 * 0.5 =
  // 550.
  return 1 / (1 + (Distance / Reach) * (Distance / Reach));
}
}  // namespace

TCapPulse CapacitivePulse(double MissMm, double SpeedMmS, double TicksPerSecond) {
  TCapPulse P;
  const TAdcValue Peak = ToAdc(CapBase + CapPulse * Lorentz(MissMm, CapReachMm));
  P.Peak = Peak.Value;
  P.OverRange = Peak.OverRange;
  // Halfway between base and peak: a peak of 800 gives 300 + 250 = 550.
  P.HalfHeight = ToAdc(CapBase + (P.Peak - CapBase) / 2).Value;
  // At 1000 mm/s and 10000 ticks/s the width is 1.2645 / 1000 * 10000 = 12.645, which rounds to 13
  // ticks. A zero or negative speed gives the largest count, 65535.
  const double Width = SpeedMmS > 0 ? CapEdgeWidthMm / SpeedMmS * TicksPerSecond : 65535;
  P.WidthTicks = static_cast<uint16_t>(std::clamp(std::nearbyint(Width), 0.0, 65535.0));
  return P;
}

uint16_t CapacitiveLevel(double DistanceMm) {
  return ToAdc(CapBase + CapPulse * Lorentz(DistanceMm, CapReachMm)).Value;
}

TAdcValue MagneticPeak(double MissMm, double SpeedMmS) {
  return ToAdc(MagMid + MagPerMmS * SpeedMmS * Lorentz(MissMm, MagReachMm));
}

uint16_t MagneticLevel(double DistanceMm, double SpeedMmS) {
  return MagneticPeak(DistanceMm, SpeedMmS).Value;
}

TAdcValue RimPeak(double RadialSpeedMmS) {
  return ToAdc(RimMid + RimPerMmS * std::abs(RadialSpeedMmS));
}

uint16_t RimMagneticLevel(double RadiusMm, double RimRadiusMm, double RadialSpeedMmS) {
  const double Off = (RadiusMm - RimRadiusMm) / RimReachMm;
  // exp(-Off^2) is 1 at the coil radius and 1/e at RimReachMm from it. The sign of the radial
  // speed is ignored.
  return ToAdc(RimMid + RimPerMmS * std::abs(RadialSpeedMmS) * std::exp(-Off * Off)).Value;
}

uint16_t RimCapacitiveLevel(double RadiusMm, double RimRadiusMm) {
  const double Off = (RadiusMm - RimRadiusMm) / RimReachMm;
  return ToAdc(RimCapBase + RimCapPulse * std::exp(-Off * Off)).Value;
}
