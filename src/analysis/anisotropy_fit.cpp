#include "analysis/anisotropy_fit.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/azimuth_sine.h"
#include "analysis/least_squares.h"
#include "analysis/suspension_blocks.h"

namespace {

// The regressors X1 = S1 * 1e-6 (so that the split comes out in ppm), X2 = S2 * 1e-6,
// X3 = S3 / 3600 (mm h, for 1/tau per hour), X4 = (t - t0) / 3600; the target y = b - b(t0).
constexpr int Terms = 4;
constexpr int Values = Terms + 1;

// Sums of a block's values and their products, centred at the end.
struct TBlockMoments {
  double N = 0;
  double Sum[Values] = {};
  double Products[Values][Values] = {};

  void Add(const double* Z) {
    N += 1;
    for (int I = 0; I < Values; ++I) {
      Sum[I] += Z[I];
      for (int J = I; J < Values; ++J) Products[I][J] += Z[I] * Z[J];
    }
  }
  // The centred moments: sum (z_i - mean_i)(z_j - mean_j).
  void Centre(double (&C)[Values][Values]) const {
    for (int I = 0; I < Values; ++I)
      for (int J = I; J < Values; ++J) C[I][J] = C[J][I] = Products[I][J] - Sum[I] * Sum[J] / N;
  }
};

// A block's centred products of the instruments with the regressors and with the target.
struct TBlockProducts {
  TTermMatrix ZX;
  TTermVector Zy{};
};

bool RowHasEllipse(const TSwingRow& Row) {
  return UsableSwingRow(Row) && std::isfinite(Row.SemiMajorMm) && Row.SemiMajorMm > 0 &&
         std::isfinite(Row.SemiMinorMm) && std::isfinite(Row.PeriodS) && Row.PeriodS > 0;
}

}  // namespace

TAnisotropyFit FitAnisotropy(std::span<const TSwingRow> Rows, std::span<const TStalledSpan> Stalls) {
  constexpr double Rad = std::numbers::pi / 180.0;
  TAnisotropyFit Fit;
  if (Rows.empty()) {
    Fit.Reason = "no swing records";
    return Fit;
  }
  std::vector<TBlockProducts> Blocks;
  const TSwingRow& Origin = Rows.front();
  for (const TRowBlock& Block : SplitSwingRows(Rows, AnisotropyBlockSeconds, TStallMask(Stalls))) {
    TBlockMoments Moments;
    bool Started = false;
    double T0 = 0, B0 = 0, LastT = 0;
    double LastX[3] = {};
    double S[3] = {};
    for (size_t I = Block.Begin; I < Block.End; ++I) {
      const TSwingRow& Row = Rows[I];
      if (!RowHasEllipse(Row)) continue;
      const double T = SecondsSince(Row, Origin);
      const double HalfOmega = std::numbers::pi / Row.PeriodS;
      const double TwiceAzimuth = 2 * Row.AngleDeg * Rad;
      const double X[3] = {HalfOmega * Row.SemiMajorMm * std::sin(TwiceAzimuth),
                           HalfOmega * Row.SemiMajorMm * std::cos(TwiceAzimuth), Row.SemiMinorMm};
      if (!Started) {
        Started = true;
        T0 = T;
        B0 = Row.SemiMinorMm;
      } else {
        // Trapezoids between consecutive records.
        const double Dt = T - LastT;
        for (int J = 0; J < 3; ++J) S[J] += 0.5 * (LastX[J] + X[J]) * Dt;
      }
      for (int J = 0; J < 3; ++J) LastX[J] = X[J];
      LastT = T;
      const double Z[Values] = {S[0] * 1e-6, S[1] * 1e-6, S[2] / 3600.0, (T - T0) / 3600.0, Row.SemiMinorMm - B0};
      Moments.Add(Z);
    }
    if (Moments.N < MinSwingsPerAnisotropyBlock) continue;
    double C[Values][Values];
    Moments.Centre(C);
    // The instruments are the regressors, but for S3 (which holds the kicks the ellipse took
    // within the block, as the target does) b(t0) (t - t0): its centred products are b(t0) times
    // those of t - t0.
    TBlockProducts P;
    P.ZX.Size = Terms;
    for (int I = 0; I < Terms; ++I) {
      const int Row = I == 2 ? 3 : I;
      const double Factor = I == 2 ? B0 : 1.0;
      for (int J = 0; J < Terms; ++J) P.ZX.At[I][J] = Factor * C[Row][J];
      P.Zy[I] = Factor * C[Row][Terms];
    }
    Blocks.push_back(P);
  }
  Fit.Blocks = static_cast<int>(Blocks.size());
  if (Fit.Blocks < MinAnisotropyBlocks) {
    Fit.Reason = "too few half hours of steady swings";
    return Fit;
  }

  TTermMatrix Normal;
  Normal.Size = Terms;
  TTermVector Right{};
  for (const TBlockProducts& P : Blocks)
    for (int I = 0; I < Terms; ++I) {
      for (int J = 0; J < Terms; ++J) Normal.At[I][J] += P.ZX.At[I][J];
      Right[I] += P.Zy[I];
    }
  TTermMatrix Inverse;
  if (!InvertTermMatrix(Normal, Inverse)) {
    Fit.Reason = "the swings do not tell the split from the damping";
    return Fit;
  }
  const TTermVector Coef = MultiplyTermMatrix(Inverse, Right);
  // The covariance from the fits that leave one block out each (a jackknife over the blocks): a
  // block that weighs much in the fit (the plane lingering at one azimuth) moves its fit much,
  // where the blocks' scatter about the whole fit (a sandwich) would count it as small.
  TTermMatrix V;
  V.Size = Terms;
  std::vector<TTermVector> Left;
  Left.reserve(Blocks.size());
  TTermVector Mean{};
  for (const TBlockProducts& P : Blocks) {
    TTermMatrix Without = Normal;
    TTermVector RightWithout = Right;
    for (int I = 0; I < Terms; ++I) {
      for (int J = 0; J < Terms; ++J) Without.At[I][J] -= P.ZX.At[I][J];
      RightWithout[I] -= P.Zy[I];
    }
    TTermMatrix InverseWithout;
    if (!InvertTermMatrix(Without, InverseWithout)) {
      Fit.Reason = "the swings do not tell the split from the damping";
      return Fit;
    }
    Left.push_back(MultiplyTermMatrix(InverseWithout, RightWithout));
    for (int I = 0; I < Terms; ++I) Mean[I] += Left.back()[I] / static_cast<double>(Blocks.size());
  }
  const double Scale = static_cast<double>(Fit.Blocks - 1) / Fit.Blocks;
  for (const TTermVector& L : Left)
    for (int I = 0; I < Terms; ++I)
      for (int J = 0; J < Terms; ++J) V.At[I][J] += Scale * (L[I] - Mean[I]) * (L[J] - Mean[J]);
  for (int I = 0; I < Terms; ++I)
    if (!std::isfinite(Coef[I]) || !std::isfinite(V.At[I][I])) {
      Fit.Reason = "the swings do not tell the split from the damping";
      return Fit;
    }

  const TAzimuthSine Sine = AzimuthSineFromComponents(Coef[0], Coef[1], V.At[0][0], V.At[1][1], V.At[0][1]);
  Fit.Known = true;
  Fit.SplitPpm = Sine.Amplitude;
  Fit.SplitPpmStdErr = Sine.AmplitudeStdErr;
  Fit.StiffAxisDeg = Sine.PhaseDeg;
  Fit.StiffAxisDegStdErr = Sine.PhaseStdErrDeg;
  Fit.DampingPerHour = -Coef[2];
  Fit.DampingPerHourStdErr = std::sqrt(V.At[2][2]);
  Fit.PushMmPerHour = Coef[3];
  Fit.PushMmPerHourStdErr = std::sqrt(V.At[3][3]);
  return Fit;
}
