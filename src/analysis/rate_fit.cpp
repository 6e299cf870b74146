#include "analysis/rate_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

void TLineMoments::Add(double T, double Y) {
  N += 1;
  const double DT = T - MeanT;
  const double DY = Y - MeanY;
  MeanT += DT / N;
  MeanY += DY / N;
  Ctt += DT * (T - MeanT);
  Cty += DT * (Y - MeanY);
  Cyy += DY * (Y - MeanY);
}

void TLineMoments::Merge(const TLineMoments& Other) {
  if (Other.N <= 0) return;
  if (N <= 0) {
    *this = Other;
    return;
  }
  const double Total = N + Other.N;
  const double DT = Other.MeanT - MeanT;
  const double DY = Other.MeanY - MeanY;
  const double Weight = N * Other.N / Total;
  Ctt += Other.Ctt + DT * DT * Weight;
  Cty += Other.Cty + DT * DY * Weight;
  Cyy += Other.Cyy + DY * DY * Weight;
  MeanT += DT * Other.N / Total;
  MeanY += DY * Other.N / Total;
  N = Total;
}

double TLineMoments::Slope() const {
  if (N < 2 || !(Ctt > 0)) return std::nan("");
  return Cty / Ctt;
}

TRateFigure RateFromBlocks(std::span<const TLineMoments> Blocks, int MinSwings) {
  TLineMoments All;
  int Filled = 0;
  for (const TLineMoments& B : Blocks) {
    if (B.N <= 0) continue;
    All.Merge(B);
    ++Filled;
  }
  TRateFigure Figure;
  Figure.Swings = static_cast<int>(All.N);
  if (Figure.Swings < MinSwings) return Figure;
  const double Slope = All.Slope();
  if (!std::isfinite(Slope)) return Figure;
  Figure.RateDegPerHour = Slope * 3600.0;
  if (Filled < 3) return Figure;
  // Block means scatter about the line independently when the blocks are longer than the
  // residuals' correlation; their weighted scatter gives the slope's variance.
  double Scatter = 0;
  double Lever = 0;
  for (const TLineMoments& B : Blocks) {
    if (B.N <= 0) continue;
    const double DT = B.MeanT - All.MeanT;
    const double Residual = B.MeanY - All.MeanY - Slope * DT;
    Scatter += B.N * Residual * Residual;
    Lever += B.N * DT * DT;
  }
  if (Lever > 0) Figure.StdErrDegPerHour = std::sqrt(Scatter / (Filled - 2) / Lever) * 3600.0;
  return Figure;
}

TRateFigure FitPrecessionRate(std::span<const TAngleSample> Samples, int MinSwings) {
  std::vector<TAngleSample> Good;
  Good.reserve(Samples.size());
  for (const TAngleSample& S : Samples)
    if (std::isfinite(S.TimeS) && std::isfinite(S.AngleDeg)) Good.push_back(S);
  constexpr size_t MaxBlocks = 24;
  constexpr size_t MinPerBlock = 5;
  const size_t Count = Good.size();
  const size_t BlockCount = std::clamp<size_t>(Count / MinPerBlock, 1, MaxBlocks);
  std::vector<TLineMoments> Blocks(BlockCount);
  for (size_t I = 0; I < Count; ++I) {
    const TAngleSample& S = Good[I];
    Blocks[I * BlockCount / Count].Add(S.TimeS, S.AngleDeg);
  }
  return RateFromBlocks(Blocks, MinSwings);
}
