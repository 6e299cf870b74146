#include "analysis/suspension_fit.h"

#include <utility>

#include "analysis/anisotropy_fit.h"
#include "analysis/rate_vs_azimuth.h"
#include "analysis/suspension_blocks.h"
#include "analysis/thermal_fit.h"

namespace {

void FillAnisotropy(TSuspensionFigures& F, std::span<const TSwingRow> Rows) {
  if (F.Swings == 0) {
    F.AnisotropyReason = "no swing records";
    return;
  }
  if (F.AzimuthCoveredDeg < MinAzimuthCoveredDeg) {
    F.AnisotropyReason = AzimuthCoverageReason(F.AzimuthCoveredDeg);
    return;
  }
  const TAnisotropyFit Fit = FitAnisotropy(Rows);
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
    F.EllipseDampingS = 3600.0 / Fit.DampingPerHour;
    F.EllipseDampingSStdErr = F.EllipseDampingS * Fit.DampingPerHourStdErr / Fit.DampingPerHour;
  } else {
    F.EllipseDampingReason = "the ellipse's damping is not distinguishable from zero";
  }
}

void FillThermal(TSuspensionFigures& F, std::span<const TSwingRow> Rows) {
  TThermalFit Fit = FitThermal(Rows, F.AzimuthCoveredDeg >= MinAzimuthCoveredDeg);
  F.TemperatureRangeK = Fit.TemperatureRangeK;
  F.PeriodPoints = std::move(Fit.Points);
  if (!Fit.Known) {
    F.ThermalReason = Fit.Reason;
    return;
  }
  F.PeriodPpmPerK = Fit.PeriodPpmPerK;
  F.PeriodPpmPerKStdErr = Fit.PeriodPpmPerKStdErr;
  F.ExpansionPpmPerK = 2 * Fit.PeriodPpmPerK;
  F.ExpansionPpmPerKStdErr = 2 * Fit.PeriodPpmPerKStdErr;
  F.MeanTemperatureC = Fit.MeanTemperatureC;
  F.PeriodAtMeanS = Fit.PeriodAtMeanS;
}

}  // namespace

TSuspensionFigures FitSuspension(std::span<const TSwingRow> Rows) {
  TSuspensionFigures F;
  F.RateVsAzimuth = FitRateVsAzimuth(Rows);
  for (const TAzimuthBin& Bin : F.RateVsAzimuth.Bins) F.Swings += Bin.Swings;
  F.AzimuthCoveredDeg = AzimuthCoveredDeg(F.RateVsAzimuth.Bins);
  FillAnisotropy(F, Rows);
  FillThermal(F, Rows);
  return F;
}
