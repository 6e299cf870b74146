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

namespace {

// A block as the error of the slope sees it: its mean time, its length and its mean's residual
// about the line.
struct TBlockResidual {
  double N;
  double T;     // mean time, from the span's mean time
  double Span;  // the block's length from its times' spread (evenly spaced swings: w^2 = 12 Ctt / N)
  double Residual;
};

// The noise of the block means about the line, in two parts: a white part whose variance falls as
// 1 / N of the block (the angle's measurement noise and its running average, correlated over
// fewer swings than a block holds), and a wander of the plane itself (the drive's uneven pulses
// turn it a little at each swing), a random walk whose variance grows with time. A wander makes
// neighbouring block means alike, so their scatter about the line says far too little of the
// slope's error; over an hour it can outweigh the white part many times.
struct TNoiseParts {
  double White = 0;      // deg^2 for one swing
  double Diffusion = 0;  // deg^2 per second
};

// One pair of block residuals up to MaxLag blocks apart, as the variogram takes it: the white
// part's factor X = 1/N_b + 1/N_c, the wander's Z = t_c - t_b - (w_b + w_c) / 6, the squared
// difference Y and the lag.
struct TResidualPair {
  double X, Z, Y, Lag;
};

std::vector<TResidualPair> ResidualPairs(const std::vector<TBlockResidual>& R, size_t MaxLag) {
  std::vector<TResidualPair> Pairs;
  Pairs.reserve(R.size() * MaxLag);
  for (size_t B = 0; B < R.size(); ++B)
    for (size_t C = B + 1; C < R.size() && C <= B + MaxLag; ++C) {
      const double D = R[C].Residual - R[B].Residual;
      Pairs.push_back({1 / R[B].N + 1 / R[C].N, std::max(0.0, R[C].T - R[B].T - (R[B].Span + R[C].Span) / 6), D * D,
                       static_cast<double>(C - B)});
    }
  return Pairs;
}

// Both parts fitted to the squared differences of the block residuals (a variogram):
// E (r_c - r_b)^2 = White (1/N_b + 1/N_c) + Diffusion (t_c - t_b - (w_b + w_c) / 6).
// Previous (when given) weighs each squared difference by the inverse of its variance, 2 E^2,
// and by the inverse of its lag (differences over a long lag overlap each other). WhiteOnly fits
// the white part alone. DiffusionVariance (when given) receives the fitted diffusion's variance.
TNoiseParts FitNoisePartsOnce(const std::vector<TResidualPair>& Pairs, const TNoiseParts* Previous, bool WhiteOnly,
                              double* DiffusionVariance) {
  double Sxx = 0, Sxz = 0, Szz = 0, Sxy = 0, Szy = 0;
  for (const TResidualPair& P : Pairs) {
    const double X = P.X, Z = P.Z, Y = P.Y;
    double W = 1;
    if (Previous) {
      const double Expected = Previous->White * X + Previous->Diffusion * Z;
      if (!(Expected > 0)) continue;
      W = 1 / (2 * Expected * Expected * P.Lag);
    }
    Sxx += W * X * X, Sxz += W * X * Z, Szz += W * Z * Z, Sxy += W * X * Y, Szy += W * Z * Y;
  }
  TNoiseParts Parts;
  const double Det = Sxx * Szz - Sxz * Sxz;
  const bool Both = !WhiteOnly && Det > 1e-12 * Sxx * Szz;
  if (Both) {
    Parts.White = (Sxy * Szz - Szy * Sxz) / Det;
    Parts.Diffusion = (Szy * Sxx - Sxy * Sxz) / Det;
    if (DiffusionVariance) *DiffusionVariance = Sxx / Det;
  }
  // A part that comes out negative is not there: the other alone carries the scatter.
  if (!Both || Parts.Diffusion < 0) {
    Parts.Diffusion = 0;
    Parts.White = Sxx > 0 ? std::max(0.0, Sxy / Sxx) : 0;
  } else if (Parts.White < 0) {
    Parts.White = 0;
    Parts.Diffusion = Szz > 0 ? std::max(0.0, Szy / Szz) : 0;
  }
  return Parts;
}

TNoiseParts FitNoiseParts(const std::vector<TBlockResidual>& R) {
  // Short lags only: the line takes up much of a wander's long-range scatter.
  const std::vector<TResidualPair> Pairs = ResidualPairs(R, std::max<size_t>(2, R.size() / 8));
  // Plain least squares first, then weighted by the fit before.
  TNoiseParts Parts = FitNoisePartsOnce(Pairs, nullptr, false, nullptr);
  double DiffusionVariance = 0;
  for (int Pass = 0; Pass < 3; ++Pass) {
    const TNoiseParts Next = FitNoisePartsOnce(Pairs, &Parts, false, &DiffusionVariance);
    // Settled: a further pass would move neither part by a thousandth.
    const bool Settled = std::fabs(Next.White - Parts.White) <= 1e-3 * Parts.White &&
                         std::fabs(Next.Diffusion - Parts.Diffusion) <= 1e-3 * Parts.Diffusion;
    Parts = Next;
    if (Pass > 0 && Settled) break;
  }
  // A wander less than half its own error is the white part's chance: it would weigh heavily in
  // the slope's error, so it is left out.
  if (Parts.Diffusion < 0.5 * std::sqrt(DiffusionVariance)) Parts = FitNoisePartsOnce(Pairs, &Parts, true, nullptr);
  return Parts;
}

}  // namespace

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
  // The slope is sum_b c_b (mean of block b) with c_b = N_b (t_b - t) / Lever; its variance is
  // c' V c with V the block means' covariance under the fitted noise parts.
  std::vector<TBlockResidual> R;
  R.reserve(static_cast<size_t>(Filled));
  double Lever = 0;
  for (const TLineMoments& B : Blocks) {
    if (B.N <= 0) continue;
    const double DT = B.MeanT - All.MeanT;
    R.push_back({B.N, DT, std::sqrt(12 * B.Ctt / B.N), B.MeanY - All.MeanY - Slope * DT});
    Lever += B.N * DT * DT;
  }
  if (!(Lever > 0)) return Figure;
  TNoiseParts Parts = FitNoiseParts(R);
  // A random walk of the fitted diffusion would leave the block means scattered about the line
  // by D T / 15 (mean square) over the span's length T; a wander that stays within less (the plane
  // swinging back and forth) is no random walk at that scale and counts only as far as the scatter
  // shows.
  {
    double Weight = 0, Square = 0, InverseN = 0;
    for (const TBlockResidual& B : R) Weight += B.N, Square += B.N * B.Residual * B.Residual, InverseN += 1;
    const double Length = R.back().T + R.back().Span / 2 - (R.front().T - R.front().Span / 2);
    const double Beyond = Square / Weight - Parts.White * InverseN / Weight;
    if (Length > 0) Parts.Diffusion = std::min(Parts.Diffusion, std::max(0.0, Beyond) * 15 / Length);
  }
  // A random walk's block means: var = D (t_b - O - w_b / 6), cov = D (min(t_b, t_c) - O) from any
  // origin O (the weights sum to zero); here the first block's start.
  const double Origin = R.front().T - R.front().Span / 2;
  double White = 0, Wander = 0, Later = 0;
  for (size_t B = R.size(); B-- > 0;) {
    const double Cb = R[B].N * R[B].T / Lever;
    White += Cb * Cb / R[B].N;
    Wander += Cb * Cb * (R[B].T - Origin - R[B].Span / 6) + 2 * Cb * Later * (R[B].T - Origin);
    Later += Cb;
  }
  const double Variance = (Parts.White * White + Parts.Diffusion * Wander) * Filled / (Filled - 2);
  if (Variance >= 0) Figure.StdErrDegPerHour = std::sqrt(Variance) * 3600.0;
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
