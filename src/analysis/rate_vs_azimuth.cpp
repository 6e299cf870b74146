/*
 * Fits the precession rate as a function of the swing plane's azimuth. The rows are split into
 * stretches of RateBlockSeconds around the stalls. Each stretch with enough usable swings gives
 * one rate, the slope of its unwrapped angle times 3600. That rate goes into the bin of its mean
 * azimuth modulo 180 and into a weighted fit of a constant plus sin 2θ and cos 2θ. Swing counts
 * and minor-axis means per bin come from every usable row. When there are no rows, too little
 * azimuth is covered or the fit cannot be solved, the result carries a Reason instead of figures.
 */
#include "analysis/rate_vs_azimuth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "analysis/azimuth_sine.h"
#include "analysis/least_squares.h"
#include "analysis/rate_fit.h"
#include "analysis/suspension_blocks.h"
#include "analysis/swing_plane.h"

namespace {

// Sums over the stretches whose mean azimuth falls in one bin, each rate weighted by its stretch's
// swing count, for the bin's mean rate and its scatter; Seconds adds each stretch's first-to-last
// span.
struct TBinSums {
  double Weight = 0;
  double WeightedRate = 0;
  double WeightedRate2 = 0;
  double Seconds = 0;
  int Blocks = 0;
};

}  // namespace

TRateVsAzimuth FitRateVsAzimuth(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls) {
  constexpr double Rad = std::numbers::pi / 180.0;
  TRateVsAzimuth Result;
  // Bin centres sit half a width in: with 10-degree bins, bin 0 is centred at 5 and bin 1 at 15.
  for (int B = 0; B < AzimuthBinCount; ++B) Result.Bins[B].CentreDeg = (B + 0.5) * AzimuthBinWidthDeg;
  if (Rows.empty()) {
    Result.Reason = "no swing records";
    return Result;
  }

  TBinSums Sums[AzimuthBinCount];
  // The minor axis against the azimuth, swing by swing; every usable record lies in a block.
  double MinorSum[AzimuthBinCount] = {};
  int MinorCount[AzimuthBinCount] = {};
  TLinearFit Fit(3);
  // Times count from the first row of all, not from the start of each stretch.
  const TSwingRow& Origin = Rows.front();
  for (const TRowBlock& Block : SplitSwingRows(Rows, RateBlockSeconds, TStallMask(Stalls))) {
    TLineMoments Line;
    // A fresh unwrapper for each stretch, so the angle is unwrapped only within a stretch; its
    // mean is folded modulo 180 afterwards.
    TSwingPlaneUnwrapper Unwrapper;
    double First = 0, Last = 0;
    for (size_t I = Block.Begin; I < Block.End; ++I) {
      const TSwingRow& Row = Rows[I];
      if (!UsableSwingRow(Row)) continue;
      const int RowBin = AzimuthBinOf(Row.AngleDeg);
      ++Result.Bins[RowBin].Swings;
      if (std::isfinite(Row.SemiMinorMm)) {
        MinorSum[RowBin] += Row.SemiMinorMm;
        ++MinorCount[RowBin];
      }
      const double T = SecondsSince(Row, Origin);
      if (Line.N == 0) First = T;
      Last = T;
      Line.Add(T, Unwrapper.Unwrap(Row.AngleDeg));
    }
    // A stretch with too few usable swings or a non-finite slope gives no rate, though its swings
    // were already counted in the bins above.
    if (Line.N < MinSwingsPerRateBlock) continue;
    const double Slope = Line.Slope();
    if (!std::isfinite(Slope)) continue;
    // The slope is in degrees per second: 2.5e-3 deg/s gives 9 deg/h.
    const double Rate = Slope * 3600.0;
    const double Azimuth = AzimuthModulo180(Line.MeanY);
    const double Weight = Line.N;
    TBinSums& Bin = Sums[AzimuthBinOf(Azimuth)];
    Bin.Weight += Weight;
    Bin.WeightedRate += Weight * Rate;
    Bin.WeightedRate2 += Weight * Rate * Rate;
    Bin.Seconds += Last - First;
    ++Bin.Blocks;
    // With the regressors 1, sin 2θ and cos 2θ the fit stays linear; AzimuthSineFromComponents
    // turns the two components back into amplitude and phase.
    const double X[3] = {1.0, std::sin(2 * Azimuth * Rad), std::cos(2 * Azimuth * Rad)};
    Fit.Add(X, Rate, Weight);
  }

  for (int B = 0; B < AzimuthBinCount; ++B) {
    if (MinorCount[B] > 0) Result.Bins[B].MinorAxisMm = MinorSum[B] / MinorCount[B];
    const TBinSums& S = Sums[B];
    TAzimuthBin& Bin = Result.Bins[B];
    Bin.Blocks = S.Blocks;
    Bin.Hours = S.Seconds / 3600.0;
    if (S.Blocks == 0) continue;
    Bin.RateDegPerHour = S.WeightedRate / S.Weight;
    if (S.Blocks >= 2) {
      // The weighted scatter of the stretches' rates, and the error of their mean.
      const double Variance = std::max(S.WeightedRate2 / S.Weight - Bin.RateDegPerHour * Bin.RateDegPerHour, 0.0);
      Bin.StdErrDegPerHour = std::sqrt(Variance / (S.Blocks - 1));
    }
  }

  int Swings = 0;
  for (const TAzimuthBin& Bin : Result.Bins) Swings += Bin.Swings;
  if (Swings == 0) {
    // With stalls present, a run with no usable swings is reported as zero degrees covered.
    Result.Reason = Stalls.empty() ? "no swing records" : AzimuthCoverageReason(0, Stalls);
    return Result;
  }
  const double Covered = AzimuthCoveredDeg(Result.Bins);
  if (Covered < MinAzimuthCoveredDeg) {
    Result.Reason = AzimuthCoverageReason(Covered, Stalls);
    return Result;
  }
  if (!Fit.Solve()) {
    Result.Reason = "too few stretches of swings for a fit";
    return Result;
  }
  const TTermMatrix& V = Fit.Covariance();
  Result.MeanDegPerHour = Fit.Coefficient(0);
  Result.MeanStdErrDegPerHour = Fit.StdErr(0);
  const TAzimuthSine Sine =
      AzimuthSineFromComponents(Fit.Coefficient(1), Fit.Coefficient(2), V.At[1][1], V.At[2][2], V.At[1][2]);
  Result.AmplitudeDegPerHour = Sine.Amplitude;
  Result.AmplitudeStdErrDegPerHour = Sine.AmplitudeStdErr;
  // The phase of a wobble no larger than twice its own error says nothing.
  if (Sine.Amplitude > 2 * Sine.AmplitudeStdErr) {
    Result.PhaseDeg = Sine.PhaseDeg;
    Result.PhaseStdErrDeg = Sine.PhaseStdErrDeg;
  } else {
    Result.PhaseReason = "the wobble is not distinguishable from zero";
  }
  return Result;
}
