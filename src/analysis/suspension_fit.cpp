/*
 * Fills TSuspensionFigures from swing records and stall spans. FitSuspension keeps the stalls that
 * overlap the records, counts the usable swings inside them, and fits the rate against azimuth. It
 * then derives the swing count and the swept azimuth from the rate fit's bins. FillAnisotropy and
 * FillThermal both read those figures, so the rate fit must run first.
 */
#include "analysis/suspension_fit.h"

#include <utility>
#include <vector>

#include "analysis/anisotropy_fit.h"
#include "analysis/rate_vs_azimuth.h"
#include "analysis/suspension_blocks.h"
#include "analysis/thermal_fit.h"

namespace {

void FillAnisotropy(TSuspensionFigures& F, std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls) {
  if (F.Swings == 0) {
    // With no counted swings but stalls present, the reason names the stall rather than a lack of
    // records.
    F.AnisotropyReason = Stalls.empty() ? "no swing records" : AzimuthCoverageReason(0, Stalls);
    return;
  }
  if (F.AzimuthCoveredDeg < MinAzimuthCoveredDeg) {
    F.AnisotropyReason = AzimuthCoverageReason(F.AzimuthCoveredDeg, Stalls);
    return;
  }
  const TAnisotropyFit Fit = FitAnisotropy(Rows, Stalls);
  if (!Fit.Known) {
    F.AnisotropyReason = Fit.Reason;
    return;
  }
  F.AnisotropyPpm = Fit.SplitPpm;
  F.AnisotropyPpmStdErr = Fit.SplitPpmStdErr;
  // The axis of a split no larger than twice its own error says nothing.
  if (Fit.SplitPpm > 2 * Fit.SplitPpmStdErr) {
    F.StiffAxisDeg = Fit.StiffAxisDeg;
    F.StiffAxisDegStdErr = Fit.StiffAxisDegStdErr;
  } else {
    F.StiffAxisReason = "the split is not distinguishable from zero";
  }
  if (Fit.DampingPerHour > 2 * Fit.DampingPerHourStdErr) {
    // A rate clearly above zero makes the division well defined. The relative error carries over
    // to the time: 0.5 ± 0.1 per hour gives 7200 ± 1440 s.
    F.EllipseDampingS = 3600.0 / Fit.DampingPerHour;
    F.EllipseDampingSStdErr = F.EllipseDampingS * Fit.DampingPerHourStdErr / Fit.DampingPerHour;
  } else {
    F.EllipseDampingReason = "the ellipse's damping is not distinguishable from zero";
  }
}

void FillThermal(TSuspensionFigures& F, std::span<const TSwingRow> Rows) {
  TThermalFit Fit = FitThermal(Rows, F.AzimuthCoveredDeg >= MinAzimuthCoveredDeg);
  F.TemperatureRangeK = Fit.TemperatureRangeK;
  // The points are kept for the plot even when the slope is unknown.
  F.PeriodPoints = std::move(Fit.Points);
  if (!Fit.Known) {
    F.ThermalReason = Fit.Reason;
    return;
  }
  F.PeriodPpmPerK = Fit.PeriodPpmPerK;
  F.PeriodPpmPerKStdErr = Fit.PeriodPpmPerKStdErr;
  // The period goes as the square root of the length, so the length's ppm per kelvin is twice the
  // period's: 9 gives 18.
  F.ExpansionPpmPerK = 2 * Fit.PeriodPpmPerK;
  F.ExpansionPpmPerKStdErr = 2 * Fit.PeriodPpmPerKStdErr;
  F.MeanTemperatureC = Fit.MeanTemperatureC;
  F.PeriodAtMeanS = Fit.PeriodAtMeanS;
}

}  // namespace

TSuspensionFigures FitSuspension(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> AllStalls) {
  TSuspensionFigures F;
  // The stalls within the records' time.
  std::vector<TStalledSpan> Stalls;
  if (!Rows.empty())
    for (const TStalledSpan& S : AllStalls)
      if (S.ToMs >= Rows.front().RealTimeMs && S.FromMs <= Rows.back().RealTimeMs) Stalls.push_back(S);
  if (!Stalls.empty()) {
    const TStallMask Mask(Stalls);
    // Only usable rows are counted, the same rows the fits would otherwise have taken.
    for (const TSwingRow& Row : Rows) F.StalledSwings += UsableSwingRow(Row) && Mask.Covers(Row.RealTimeMs) ? 1 : 0;
  }
  F.RateVsAzimuth = FitRateVsAzimuth(Rows, Stalls);
  for (const TAzimuthBin& Bin : F.RateVsAzimuth.Bins) F.Swings += Bin.Swings;
  F.AzimuthCoveredDeg = AzimuthCoveredDeg(F.RateVsAzimuth.Bins);
  FillAnisotropy(F, Rows, Stalls);
  FillThermal(F, Rows);
  return F;
}
