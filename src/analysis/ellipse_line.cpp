#include "analysis/ellipse_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr int Variables = TEllipseMoments::Size;
}  // namespace

void TEllipseMoments::Add(const std::array<double, Size>& P) {
  N += 1;
  std::array<double, Size> D, E;
  for (int I = 0; I < Size; ++I) {
    D[I] = P[I] - Mean[I];
    Mean[I] += D[I] / N;
    E[I] = P[I] - Mean[I];
  }
  // The upper triangle only: the moments are symmetric (Co reads either half).
  for (int I = 0; I < Size; ++I)
    for (int J = I; J < Size; ++J) C[I][J] += D[I] * E[J];
}

void TEllipseMoments::Merge(const TEllipseMoments& O) {
  if (O.N <= 0) return;
  if (N <= 0) {
    *this = O;
    return;
  }
  const double Total = N + O.N;
  const double W = N * O.N / Total;
  std::array<double, Size> D;
  for (int I = 0; I < Size; ++I) D[I] = O.Mean[I] - Mean[I];
  for (int I = 0; I < Size; ++I)
    for (int J = I; J < Size; ++J) C[I][J] += O.C[I][J] + D[I] * D[J] * W;
  for (int I = 0; I < Size; ++I) Mean[I] += D[I] * O.N / Total;
  N = Total;
}

TLineMoments TEllipseMoments::WithoutEllipse(const std::array<double, EllipseTermCount>& B) const {
  // y' = y - sum B_j x_j with x_j the variables 1 .. Terms.
  std::array<double, Size> W{};
  W[Y] = 1;
  for (int J = 0; J < EllipseTermCount; ++J) W[1 + J] = -B[J];
  TLineMoments L;
  L.N = N;
  L.MeanT = Mean[T];
  L.MeanY = 0;
  L.Ctt = C[T][T];
  L.Cty = 0;
  L.Cyy = 0;
  for (int I = 1; I < Size; ++I) {
    L.MeanY += W[I] * Mean[I];
    L.Cty += W[I] * C[T][I];
    L.Cyy += W[I] * W[I] * C[I][I];
    for (int J = I + 1; J < Size; ++J) L.Cyy += 2 * W[I] * W[J] * C[I][J];
  }
  return L;
}

bool TEllipseTerms::Known() const {
  for (int J = 0; J < EllipseTermCount; ++J)
    if (!std::isfinite(Value[J]) || !(Covariance[J][J] > 0)) return false;
  return true;
}

double TEllipseTerms::StdErr(int J) const {
  return Covariance[J][J] >= 0 ? std::sqrt(Covariance[J][J]) : UnknownFigure;
}

TEllipseTerms LawEllipseTerms(double PeriodS, double AirySlopeDegPerHourPerMm) {
  TEllipseTerms T;
  T.Value = {0.75, 0, 0};
  const double Omega = 2 * std::numbers::pi / (std::isfinite(PeriodS) && PeriodS > 0 ? PeriodS : 4.0);
  const double Support = 20e-6 * Omega * 180 / std::numbers::pi * 3600;  // deg/h
  double Spread = 0.5;
  if (std::isfinite(AirySlopeDegPerHourPerMm) && AirySlopeDegPerHourPerMm > 0)
    Spread = std::max(Spread, DriveTurnSpreadDegPerHourPerMm / AirySlopeDegPerHourPerMm);
  T.Covariance[TermAiry][TermAiry] = Spread * Spread;
  T.Covariance[TermSupportCos][TermSupportCos] = Support * Support;
  T.Covariance[TermSupportSin][TermSupportSin] = Support * Support;
  return T;
}

namespace {

using TTerms3 = std::array<std::array<double, EllipseTermCount>, EllipseTermCount>;

// The inverse of a symmetric 3 x 3 matrix by its cofactors; false when it is singular.
bool InvertSymmetric3(const TTerms3& A, TTerms3& Inverse) {
  const double C00 = A[1][1] * A[2][2] - A[1][2] * A[1][2];
  const double C01 = A[0][2] * A[1][2] - A[0][1] * A[2][2];
  const double C02 = A[0][1] * A[1][2] - A[0][2] * A[1][1];
  const double Det = A[0][0] * C00 + A[0][1] * C01 + A[0][2] * C02;
  const double Scale = std::fabs(A[0][0] * A[1][1] * A[2][2]);
  if (!std::isfinite(Det) || !(std::fabs(Det) > 1e-14 * Scale) || !(Scale > 0)) return false;
  const double C11 = A[0][0] * A[2][2] - A[0][2] * A[0][2];
  const double C12 = A[0][2] * A[0][1] - A[0][0] * A[1][2];
  const double C22 = A[0][0] * A[1][1] - A[0][1] * A[0][1];
  Inverse = {{{C00 / Det, C01 / Det, C02 / Det}, {C01 / Det, C11 / Det, C12 / Det}, {C02 / Det, C12 / Det, C22 / Det}}};
  return true;
}

}  // namespace

TEllipseLineFit FitEllipseLine(std::span<const TEllipseMoments* const> Blocks, const TEllipseTerms& Prior,
                               int MinSwings, bool FitTerms, const std::array<double, EllipseTermCount>& TurnNoise) {
  constexpr int Y = TEllipseMoments::Y;
  constexpr int K = EllipseTermCount;
  TEllipseLineFit Fit;
  Fit.Terms = Prior;
  // The span's means, then the blocks' means about them (the between-block moments, each block
  // weighed by its swings) and the moments within the blocks: together the span's moments.
  double Total = 0;
  int Filled = 0;
  std::array<double, Variables> Mean{};
  for (const TEllipseMoments* P : Blocks) {
    const TEllipseMoments& B = *P;
    if (B.N <= 0) continue;
    Total += B.N, ++Filled;
    for (int I = 0; I < Variables; ++I) Mean[I] += B.N * B.Mean[I];
  }
  if (Total < 2) return Fit;
  for (double& M : Mean) M /= Total;
  // Between the blocks: time's row always, the rest (upper triangle) only for the terms' fit.
  const bool Fitting = FitTerms && Filled >= 3 && Prior.Known();
  const int Rows = Fitting ? Variables : 1;
  double M[Variables][Variables] = {};
  double Within[Variables] = {};  // within the blocks, time's row
  for (const TEllipseMoments* P : Blocks) {
    const TEllipseMoments& B = *P;
    if (B.N <= 0) continue;
    std::array<double, Variables> D;
    for (int I = 0; I < Variables; ++I) D[I] = B.N * (B.Mean[I] - Mean[I]);
    const double Inverse = 1 / B.N;
    for (int I = 0; I < Rows; ++I)
      for (int J = I; J < Variables; ++J) M[I][J] += D[I] * D[J] * Inverse;
    for (int J = 0; J < Variables; ++J) Within[J] += B.C[0][J];
  }
  const double Ctt = M[0][0] + Within[0];
  if (!(Ctt > 0)) return Fit;
  Fit.RawRateDegPerHour = (M[0][Y] + Within[Y]) / Ctt * 3600.0;
  for (int J = 0; J < K; ++J) Fit.TurnRate[J] = (M[0][1 + J] + Within[1 + J]) / Ctt * 3600.0;

  // The normal equations of the blocks' means with time profiled out, weighed against the prior.
  TTerms3 PriorPrecision;
  if (Fitting && M[0][0] > 0 && InvertSymmetric3(Prior.Covariance, PriorPrecision)) {
    TTerms3 Info{};
    std::array<double, K> Score{}, PriorScore{};
    for (int I = 0; I < K; ++I) {
      Score[I] = M[1 + I][Y] - M[0][1 + I] * M[0][Y] / M[0][0];
      for (int J = I; J < K; ++J) Info[I][J] = Info[J][I] = M[1 + I][1 + J] - M[0][1 + I] * M[0][1 + J] / M[0][0];
      for (int J = 0; J < K; ++J) PriorScore[I] += PriorPrecision[I][J] * Prior.Value[J];
    }
    // A random walk of n steps of variance q scatters about its least-squares line by n q / 15
    // on average, n^2 q / 15 summed over its points: the noise's share of the turns' scatter. A
    // term whose turns scatter no more than that tells nothing.
    for (int I = 0; I < K; ++I) {
      const double Noise = Total * Total * TurnNoise[I] / 15;
      if (Info[I][I] - Noise > 0.05 * Info[I][I]) {
        const double Keep = std::sqrt((Info[I][I] - Noise) / Info[I][I]);
        for (int J = 0; J < K; ++J) Info[I][J] *= Keep, Info[J][I] *= Keep;
      } else {
        for (int J = 0; J < K; ++J) Info[I][J] = Info[J][I] = 0;
        Score[I] = 0;
      }
    }
    // The blocks' scatter about the line with the terms given, per swing.
    const auto Scatter = [&](const std::array<double, K>& B, double Freedom) {
      // Residual sum of squares of y - B.x on t: Syy' - Sty'^2 / Stt.
      double Syy = M[Y][Y], Sty = M[0][Y];
      for (int I = 0; I < K; ++I) {
        Syy -= 2 * B[I] * M[1 + I][Y];
        Sty -= B[I] * M[0][1 + I];
        Syy += B[I] * B[I] * M[1 + I][1 + I];
        for (int J = I + 1; J < K; ++J) Syy += 2 * B[I] * B[J] * M[1 + I][1 + J];
      }
      return std::max(0.0, Syy - Sty * Sty / M[0][0]) / std::max(1.0, Freedom);
    };
    // The noise first with the prior's terms, then once more with the terms it gives.
    TEllipseTerms Terms = Prior;
    bool Solved = false;
    for (int Pass = 0; Pass < 2; ++Pass) {
      const double Variance = Scatter(Terms.Value, Filled - 2.0 - (Pass == 0 ? 0 : K));
      if (!(Variance > 0)) break;
      TTerms3 Precision;
      std::array<double, K> Right;
      for (int I = 0; I < K; ++I) {
        Right[I] = PriorScore[I] + Score[I] / Variance;
        for (int J = 0; J < K; ++J) Precision[I][J] = PriorPrecision[I][J] + Info[I][J] / Variance;
      }
      TTerms3 Covariance;
      if (!InvertSymmetric3(Precision, Covariance)) break;
      for (int I = 0; I < K; ++I) {
        Terms.Value[I] = 0;
        for (int J = 0; J < K; ++J) Terms.Value[I] += Covariance[I][J] * Right[J];
      }
      Terms.Covariance = Covariance;
      if (!Terms.Known()) break;
      Solved = true;
    }
    if (Solved) {
      Fit.Terms = Terms;
      Fit.OwnAiry = Terms.Covariance[TermAiry][TermAiry] < 0.5 * Prior.Covariance[TermAiry][TermAiry];
    }
  }

  std::vector<TLineMoments> Lines;
  Lines.reserve(static_cast<size_t>(Filled));
  for (const TEllipseMoments* B : Blocks)
    if (B->N > 0) Lines.push_back(B->WithoutEllipse(Fit.Terms.Value));
  Fit.ZeroEllipse = RateFromBlocks(Lines, MinSwings);
  double Ellipse = 0, Variance = 0;
  for (int I = 0; I < K; ++I) {
    Ellipse += Fit.TurnRate[I] * Fit.Terms.Value[I];
    for (int J = 0; J < K; ++J) Variance += Fit.TurnRate[I] * Fit.TurnRate[J] * Fit.Terms.Covariance[I][J];
  }
  Fit.EllipseDegPerHour = Ellipse;
  Fit.EllipseStdErrDegPerHour = std::sqrt(std::max(0.0, Variance));
  return Fit;
}
