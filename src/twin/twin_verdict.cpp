/*
 * Judges one simulated run. Each sample goes to a stall watch at the site's Foucault rate, and the
 * widest minor axis is kept. The mean rate comes from the first and last samples. The rate is then
 * fitted against azimuth over the swing rows, with the stalls left out. The wobble is the fit's
 * amplitude only when the plane swept enough azimuth and the amplitude is finite; otherwise
 * WobbleWhy says why. VerdictText prints the result as one line.
 */
#include "twin/twin_verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/precession_laws.h"
#include "analysis/suspension_fit.h"

TTwinVerdict JudgeTwinRun(std::span<const TTwinSample> Samples, double PeriodS, double LatitudeDeg) {
  TTwinVerdict V;
  V.FoucaultDegPerHour = FoucaultRateDegPerHour(LatitudeDeg);
  // An empty run leaves every figure unknown and Hours at zero.
  if (Samples.empty()) {
    V.WobbleWhy = "no swings";
    return V;
  }
  TStallWatch Watch;
  for (const TTwinSample& S : Samples) {
    Watch.Add(S.TimeS, S.AngleDeg, S.MinorAxisMm, false, V.FoucaultDegPerHour);
    V.MaxMinorAxisMm = std::max(V.MaxMinorAxisMm, std::fabs(S.MinorAxisMm));
  }
  V.Stalls = Watch.Ended();
  // A stall still going on at the last sample is not among the ended ones, so it is appended last.
  if (Watch.Stalled()) V.Stalls.push_back(Watch.Current());

  const TTwinSample& First = Samples.front();
  const TTwinSample& Last = Samples.back();
  V.Hours = Last.TimeS / 3600.0;
  // Skipped when the run spans no time, so the mean rate stays unknown instead of dividing by
  // zero.
  if (Last.TimeS > First.TimeS)
    V.MeanRateDegPerHour = (Last.AngleDeg - First.AngleDeg) / (Last.TimeS - First.TimeS) * 3600.0;

  // The rows start at the epoch; the stalls are taken to the same milliseconds.
  const std::vector<TSwingRow> Rows = TwinSwingRows(Samples, PeriodS);
  std::vector<TStalledSpan> Spans;
  // Stall bounds in seconds are rounded to whole milliseconds, for example 28440.5 s to 28440500.
  for (const TStall& S : V.Stalls)
    Spans.push_back({std::llround(S.FromS * 1000), std::llround(S.ToS * 1000), S.AzimuthDeg});
  const TSuspensionFigures F = FitSuspension(Rows, Spans);
  V.Rate = F.RateVsAzimuth;
  V.CoveredDeg = F.AzimuthCoveredDeg;
  if (F.AzimuthCoveredDeg < MinAzimuthCoveredDeg) {
    char Text[120];
    std::snprintf(Text, sizeof Text, "the plane swept %.0f of the %.0f degrees needed", F.AzimuthCoveredDeg,
                  MinAzimuthCoveredDeg);
    V.WobbleWhy = Text;
  } else if (!std::isfinite(V.Rate.AmplitudeDegPerHour)) {
    V.WobbleWhy = V.Rate.Reason.empty() ? "the rate's fit is not known" : V.Rate.Reason;
  } else {
    // Only the amplitude's size is reported, so a negative fitted amplitude gives a positive
    // wobble.
    V.WobbleDegPerHour = std::fabs(V.Rate.AmplitudeDegPerHour);
    V.WobbleStdErrDegPerHour = V.Rate.AmplitudeStdErrDegPerHour;
  }
  return V;
}

std::string VerdictText(const TTwinVerdict& V) {
  char Text[256];
  std::string Out;
  if (V.Stalled()) {
    const TStall& S = V.Stalls.front();
    std::snprintf(Text, sizeof Text, "stall near %.1f deg after %.1f h", S.AzimuthDeg, S.FromS / 3600.0);
    Out = Text;
  } else {
    Out = "goes round";
  }
  if (std::isfinite(V.WobbleDegPerHour)) {
    std::snprintf(Text, sizeof Text, "; wobble +-%.1f deg/h", V.WobbleDegPerHour);
    Out += Text;
  } else {
    Out += "; wobble unknown (" + V.WobbleWhy + ")";
  }
  std::snprintf(Text, sizeof Text, "; minor axis up to %.1f mm", V.MaxMinorAxisMm);
  return Out + Text;
}
