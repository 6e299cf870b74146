/*
 * Tracks swing-plane stalls one swing record at a time. Add feeds each usable swing into two pairs
 * of monotonic deques: FHigh/FLow hold the current stand, the recent run whose angles fit within
 * StallBandDeg, and FHourHigh/FHourLow hold the last StallMinimumS seconds. A stand that lasts
 * StallMinimumS while Foucault's rate would have turned the plane by at least two bands becomes
 * FCurrent. While stalled, only the hour window is tested; the stall moves into FEnded when that
 * window spans more than two bands or the records break off. The free functions turn a TStall into
 * report text.
 */
#include "analysis/stall_watch.h"

#include <cmath>

#include "logging/text_format.h"

namespace {
// The band's mean angle as an azimuth in [0, 180).
double Azimuth(double UnwrappedDeg) {
  // fmod keeps the sign of its argument, so a negative angle is shifted up: -30 gives -30, which
  // is returned as 150.
  const double A = std::fmod(UnwrappedDeg, 180.0);
  return A < 0 ? A + 180.0 : A;
}
}  // namespace

// Also drops every ended stall, so Ended() starts empty again.
void TStallWatch::Reset() {
  FHaveLast = false;
  FHigh.clear();
  FLow.clear();
  FHourHigh.clear();
  FHourLow.clear();
  FStalled = false;
  FCurrent = TStall();
  FEnded.clear();
}

void TStallWatch::StartStand(const TPoint& P, double MinorMm) {
  // The stand restarts from this one swing: both queues hold only it, so its range is zero.
  FHigh.assign(1, P);
  FLow.assign(1, P);
  FStandFromS = P.TimeS;
  // A NaN minor axis leaves the stand's mean unknown until a known value arrives.
  FMinorSum = std::isfinite(MinorMm) ? MinorMm : 0;
  FMinorCount = std::isfinite(MinorMm) ? 1 : 0;
}

double TStallWatch::HourRange(const TPoint& P) {
  while (!FHourHigh.empty() && FHourHigh.back().AngleDeg <= P.AngleDeg) FHourHigh.pop_back();
  FHourHigh.push_back(P);
  while (!FHourLow.empty() && FHourLow.back().AngleDeg >= P.AngleDeg) FHourLow.pop_back();
  FHourLow.push_back(P);
  while (FHourHigh.front().TimeS < P.TimeS - StallMinimumS) FHourHigh.pop_front();
  while (FHourLow.front().TimeS < P.TimeS - StallMinimumS) FHourLow.pop_front();
  return FHourHigh.front().AngleDeg - FHourLow.front().AngleDeg;
}

TStallChange TStallWatch::Add(double TimeS, double UnwrappedDeg, double MinorMm, bool Settling,
                              double FoucaultDegPerHour) {
  if (Settling || !std::isfinite(TimeS) || !std::isfinite(UnwrappedDeg)) return TStallChange::None;
  // Equal times are accepted; a clock that steps back is ignored without touching any state.
  if (FHaveLast && TimeS < FLastS) return TStallChange::None;
  const TPoint P{TimeS, UnwrappedDeg};
  TStallChange Change = TStallChange::None;
  const bool Gap = FHaveLast && TimeS - FLastS > StallGapS;
  FHaveLast = true;
  FLastS = TimeS;
  // After a gap the hour window restarts from this swing, so its range is zero and cannot end a
  // stall by itself; the Gap test below does that.
  if (Gap) FHourHigh.clear(), FHourLow.clear();
  const double Range = HourRange(P);

  if (FStalled) {
    // A stall ends when the plane has turned by more than two bands within the last hour, or the
    // records stop long enough that nothing is known of it.
    if (Range > 2 * StallBandDeg || Gap) {
      FStalled = false;
      FCurrent.Ongoing = false;
      FEnded.push_back(FCurrent);
      // The ending swing opens a new stand at once, so another stall needs a further full
      // StallMinimumS.
      StartStand(P, MinorMm);
      return TStallChange::MovingAgain;
    }
    FCurrent.ToS = TimeS;
    if (std::isfinite(MinorMm)) FMinorSum += MinorMm, FMinorCount += 1;
    FCurrent.MinorAxisMm = FMinorCount > 0 ? FMinorSum / FMinorCount : UnknownFigure;
    // The azimuth is the midpoint of the hour's extremes, not the mean of its swings.
    FCurrent.AzimuthDeg = Azimuth((FHourHigh.front().AngleDeg + FHourLow.front().AngleDeg) / 2);
    return TStallChange::None;
  }

  // The first swing after Reset, or the first after a gap, opens a fresh stand.
  if (FHigh.empty() || Gap) {
    StartStand(P, MinorMm);
  } else {
    while (!FHigh.empty() && FHigh.back().AngleDeg <= UnwrappedDeg) FHigh.pop_back();
    FHigh.push_back(P);
    while (!FLow.empty() && FLow.back().AngleDeg >= UnwrappedDeg) FLow.pop_back();
    FLow.push_back(P);
    // The stand begins after the last swing that lies outside the band of the newest ones.
    bool Moved = false;
    // Shrinks the stand from its old end: while the max and min differ by more than the band, the
    // earlier of the two extremes is dropped, since any stand holding it is too wide. E.g. with
    // band 3 and fronts 10.0 at t=5 and 6.5 at t=9, the 10.0 goes and the new fronts are tested
    // again.
    while (FHigh.front().AngleDeg - FLow.front().AngleDeg > StallBandDeg) {
      Moved = true;
      if (FHigh.front().TimeS < FLow.front().TimeS)
        FHigh.pop_front();
      else
        FLow.pop_front();
    }
    if (Moved) {
      // The stand starts with the swing after the one dropped: the earliest still in a queue.
      FStandFromS = std::min(FHigh.front().TimeS, FLow.front().TimeS);
      // The minor-axis mean restarts with the current swing.
      FMinorSum = FMinorCount = 0;
    }
    if (std::isfinite(MinorMm)) FMinorSum += MinorMm, FMinorCount += 1;
  }

  // Over StallMinimumS = 3600 s this is just |rate| in degrees: at 11.3 deg/h the law turns the
  // plane 11.3 deg, above the 6 deg that two bands need. Below 6 deg/h, or with a NaN rate, no
  // stall is ever named.
  const double LawTurnDeg = std::fabs(FoucaultDegPerHour) * StallMinimumS / 3600.0;
  if (TimeS - FStandFromS >= StallMinimumS && std::isfinite(LawTurnDeg) && LawTurnDeg >= 2 * StallBandDeg) {
    FStalled = true;
    // A fresh TStall, so nothing carries over from the previous stall; FCurrent keeps its values
    // after a stall ends.
    FCurrent = TStall();
    FCurrent.FromS = FStandFromS;
    FCurrent.ToS = TimeS;
    FCurrent.Ongoing = true;
    FCurrent.MinorAxisMm = FMinorCount > 0 ? FMinorSum / FMinorCount : UnknownFigure;
    FCurrent.AzimuthDeg = Azimuth((FHourHigh.front().AngleDeg + FHourLow.front().AngleDeg) / 2);
    Change = TStallChange::Stalled;
  }
  return Change;
}

std::string StallCause(double StiffAxisDeg) {
  if (std::isfinite(StiffAxisDeg)) {
    double Axis = std::fmod(StiffAxisDeg, 180.0);
    // Folds the axis into [0, 180): -30 is reported as 150.
    if (Axis < 0) Axis += 180.0;
    return "an anisotropic support (stiff axis near " + Fmt("%.0f", Axis) + " deg)";
  }
  return "an ellipse the drive or the support feeds";
}

std::string StalledLine(const TStall& S, const std::string& SinceText, double NowS, double StiffAxisDeg) {
  // A NaN minor axis prints as dashes.
  const std::string Minor = std::isfinite(S.MinorAxisMm) ? Fmt("%+.2f mm", S.MinorAxisMm) : std::string("----");
  // The duration runs to NowS, not to the stall's last swing ToS.
  return "Swing plane stalled near " + Fmt("%.1f", S.AzimuthDeg) + " deg since " + SinceText + " (" +
         Fmt("%.1f", (NowS - S.FromS) / 3600.0) + " h), minor axis " + Minor +
         ": the ellipse's precession cancels the Earth's, held by " + StallCause(StiffAxisDeg);
}

std::string MovingAgainLine(const TStall& S) {
  // Hours() runs to ToS, the last swing still inside the stall, not to the swing that ended it.
  return "Swing plane moving again after " + Fmt("%.1f", S.Hours()) + " h";
}
