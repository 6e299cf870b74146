/*
 * Turns swing records into a period-per-kelvin slope. Rows are split into time blocks, and each
 * block whose usable rows number at least MinSwingsPerThermalBlock becomes a mean. A
 * swing-weighted linear fit of the ppm period against the temperature then gives the slope. The
 * fit can include the two azimuth terms. When the temperature range or the block count falls
 * short, the fit is refused and the reason is kept.
 */
#include "analysis/thermal_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "analysis/least_squares.h"
#include "analysis/precession_laws.h"
#include "analysis/suspension_blocks.h"
#include "analysis/suspension_figures.h"

namespace {

// Holds sums while a block is being read, and the block's means once it is kept.
struct TThermalBlock {
  double Swings = 0;
  double TemperatureC = 0;
  double PeriodS = 0;  // amplitude removed
  double Sin2 = 0;
  double Cos2 = 0;
};

bool RowHasPeriodAndTemperature(const TSwingRow& Row) {
  return UsableSwingRow(Row) && std::isfinite(Row.PeriodS) && Row.PeriodS > 0 && std::isfinite(Row.TemperatureC) &&
         std::isfinite(Row.SemiMajorMm) && Row.SemiMajorMm >= 0;
}

// The period of the same pendulum swinging through a vanishing angle.
double SmallSwingPeriod(double PeriodS, double SemiMajorMm) {
  // Derives the length from the measured period itself. For 4 s, the length is about 3.975 m; a
  // 100 mm semi-major axis gives an angle of 0.0252 and a period shortened by about 40 ppm.
  const double Omega = 2 * std::numbers::pi / PeriodS;
  const double Length = StandardGravity / (Omega * Omega);
  const double Angle = SemiMajorMm / 1000.0 / Length;
  return PeriodS / (1 + Angle * Angle / 16);
}

}  // namespace

TThermalFit FitThermal(std::span<const TSwingRow> Rows, bool WithAzimuthTerms) {
  constexpr double Rad = std::numbers::pi / 180.0;
  TThermalFit Fit;
  std::vector<TThermalBlock> Blocks;
  for (const TRowBlock& Block : SplitSwingRows(Rows, ThermalBlockSeconds)) {
    TThermalBlock Sums;
    for (size_t I = Block.Begin; I < Block.End; ++I) {
      const TSwingRow& Row = Rows[I];
      if (!RowHasPeriodAndTemperature(Row)) continue;
      Sums.Swings += 1;
      Sums.TemperatureC += Row.TemperatureC;
      Sums.PeriodS += SmallSwingPeriod(Row.PeriodS, Row.SemiMajorMm);
      Sums.Sin2 += std::sin(2 * Row.AngleDeg * Rad);
      Sums.Cos2 += std::cos(2 * Row.AngleDeg * Rad);
    }
    // Blocks with too few usable swings are dropped whole and are not shown among the points.
    if (Sums.Swings < MinSwingsPerThermalBlock) continue;
    TThermalBlock Mean = Sums;
    Mean.TemperatureC /= Sums.Swings;
    Mean.PeriodS /= Sums.Swings;
    Mean.Sin2 /= Sums.Swings;
    Mean.Cos2 /= Sums.Swings;
    Blocks.push_back(Mean);
  }
  // Points are filled before any refusal, so callers see the means even when Known stays false.
  Fit.Blocks = static_cast<int>(Blocks.size());
  Fit.Points.reserve(Blocks.size());
  for (const TThermalBlock& B : Blocks) Fit.Points.push_back({B.TemperatureC, B.PeriodS, static_cast<int>(B.Swings)});
  if (Blocks.empty()) {
    Fit.Reason = "no swing records with a period and a temperature";
    return Fit;
  }
  // Low and High are unweighted, while the mean is weighted by each block's swings.
  double Low = Blocks.front().TemperatureC, High = Low, Mean = 0, Swings = 0;
  for (const TThermalBlock& B : Blocks) {
    Low = std::min(Low, B.TemperatureC);
    High = std::max(High, B.TemperatureC);
    Mean += B.TemperatureC * B.Swings;
    Swings += B.Swings;
  }
  Mean /= Swings;
  Fit.TemperatureRangeK = High - Low;
  if (Fit.TemperatureRangeK < MinTemperatureRangeK) {
    char Text[128];
    std::snprintf(Text, sizeof Text, "the records span %.1f of the %.1f K of temperature needed", Fit.TemperatureRangeK,
                  MinTemperatureRangeK);
    Fit.Reason = Text;
    return Fit;
  }
  if (Fit.Blocks < MinThermalBlocks) {
    Fit.Reason = "too few half hours of steady swings";
    return Fit;
  }
  // The period in ppm of the first half hour's, against the temperature from the mean.
  const double Reference = Blocks.front().PeriodS;
  const int Terms = WithAzimuthTerms ? 4 : 2;
  TLinearFit Line(Terms);
  for (const TThermalBlock& B : Blocks) {
    // Only the first Terms entries are read, so the sin and cos terms enter only with
    // WithAzimuthTerms.
    const double X[4] = {1.0, B.TemperatureC - Mean, B.Sin2, B.Cos2};
    // Expressed in ppm of the first block's period, so coefficient 0 is the ppm offset at the mean
    // temperature.
    Line.Add(X, (B.PeriodS / Reference - 1) * 1e6, B.Swings);
  }
  if (!Line.Solve()) {
    Fit.Reason = "the temperature does not vary apart from the azimuth";
    return Fit;
  }
  Fit.Known = true;
  Fit.AzimuthTerms = WithAzimuthTerms;
  Fit.PeriodPpmPerK = Line.Coefficient(1);
  Fit.PeriodPpmPerKStdErr = Line.StdErr(1);
  Fit.MeanTemperatureC = Mean;
  Fit.PeriodAtMeanS = Reference * (1 + Line.Coefficient(0) * 1e-6);
  return Fit;
}
