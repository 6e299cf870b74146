#include "sim/swing_events.h"

#include <cmath>
#include <utility>

namespace {

// Below this rate of change of r^2/2 (m^2/s) the bob counts as circling, not approaching: an
// almost circular swing has no centre passes, whatever the rounding does.
constexpr double ApproachThreshold = 1e-6;

TSwingEvent Interpolated(TSwingEventKind Kind, double F, double T0, const TVec3& P0, const TVec3& V0, double T1,
                         const TVec3& P1, const TVec3& V1) {
  const TVec3 P = P0 + F * (P1 - P0);
  const TVec3 V = V0 + F * (V1 - V0);
  TSwingEvent E;
  E.Kind = Kind;
  E.Time = T0 + F * (T1 - T0);
  E.XMm = P.X * 1000;
  E.YMm = P.Y * 1000;
  E.SpeedMmS = std::hypot(V.X, V.Y) * 1000;
  const double R = P.Horizontal();
  E.RadialSpeedMmS = R > 0 ? (P.X * V.X + P.Y * V.Y) / R * 1000 : 0;
  return E;
}

}  // namespace

TSwingEvents TSwingEventFinder::Find(double T0, const TVec3& P0, const TVec3& V0, double T1, const TVec3& P1,
                                     const TVec3& V1) {
  TSwingEvents Events;
  // Centre pass: r.v turns from negative to positive.
  const double Rv0 = P0.X * V0.X + P0.Y * V0.Y;
  const double Rv1 = P1.X * V1.X + P1.Y * V1.Y;
  if (FApproaching && Rv0 < 0 && Rv1 >= 0) {
    Events.Add(Interpolated(TSwingEventKind::CenterPass, Rv0 / (Rv0 - Rv1), T0, P0, V0, T1, P1, V1));
    FApproaching = false;
  }
  if (Rv1 < -ApproachThreshold) FApproaching = true;

  // Rim coil: the horizontal distance crosses its radius. Most steps stay well inside or well
  // outside it, which the squared distances tell without a square root.
  const double Rim2 = FRimRadius * FRimRadius;
  const double Margin = 1e-9 * Rim2;
  const double Q0 = P0.X * P0.X + P0.Y * P0.Y;
  const double Q1 = P1.X * P1.X + P1.Y * P1.Y;
  const bool BothInside = Q0 < Rim2 - Margin && Q1 < Rim2 - Margin;
  const bool BothOutside = Q0 > Rim2 + Margin && Q1 > Rim2 + Margin;
  if (BothInside || BothOutside) return Events;
  const double R0 = P0.Horizontal();
  const double R1 = P1.Horizontal();
  if (R0 < FRimRadius && R1 >= FRimRadius) {
    Events.Add(Interpolated(TSwingEventKind::RimOutward, (FRimRadius - R0) / (R1 - R0), T0, P0, V0, T1, P1, V1));
  } else if (R0 >= FRimRadius && R1 < FRimRadius) {
    Events.Add(Interpolated(TSwingEventKind::RimInward, (R0 - FRimRadius) / (R0 - R1), T0, P0, V0, T1, P1, V1));
  }
  // In time order (two at most).
  if (Events.Count == 2 && Events.Items[1].Time < Events.Items[0].Time) std::swap(Events.Items[0], Events.Items[1]);
  return Events;
}
