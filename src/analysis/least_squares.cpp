/*
 * Fits a few unknowns by weighted least squares over the normal equations, with the small matrix
 * routines the fit uses. Add only accumulates the sums w x x^T, w x y and w y^2, so points can
 * come in any order. Solve inverts the summed matrix, multiplies it by the right side for the
 * coefficients, and scales the inverse by the residual variance for their covariance.
 */
#include "analysis/least_squares.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Reduces the augmented [M | I] until its left half is the identity, leaving the inverse in the
// right half. Every failure returns before Inverse is written.
bool InvertTermMatrix(const TTermMatrix& M, TTermMatrix& Inverse) {
  const int N = M.Size;
  double A[MaxLeastSquaresTerms][2 * MaxLeastSquaresTerms] = {};
  for (int I = 0; I < N; ++I) {
    for (int J = 0; J < N; ++J) {
      if (!std::isfinite(M.At[I][J])) return false;
      A[I][J] = M.At[I][J];
    }
    A[I][N + I] = 1;
  }
  // A pivot this much smaller than the largest entry of its column counts as zero.
  double Scale = 0;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) Scale = std::max(Scale, std::fabs(A[I][J]));
  if (!(Scale > 0)) return false;
  for (int Col = 0; Col < N; ++Col) {
    int Pivot = Col;
    // Takes the largest entry at or below the diagonal as the pivot, which limits the growth of
    // rounding errors.
    for (int Row = Col + 1; Row < N; ++Row)
      if (std::fabs(A[Row][Col]) > std::fabs(A[Pivot][Col])) Pivot = Row;
    if (!(std::fabs(A[Pivot][Col]) > 1e-13 * Scale)) return false;
    if (Pivot != Col)
      for (int J = 0; J < 2 * N; ++J) std::swap(A[Pivot][J], A[Col][J]);
    const double D = A[Col][Col];
    // Scaling the pivot row to 1 first lets each other row be cleared by subtracting one multiple
    // of it.
    for (int J = 0; J < 2 * N; ++J) A[Col][J] /= D;
    for (int Row = 0; Row < N; ++Row) {
      if (Row == Col) continue;
      const double F = A[Row][Col];
      if (F == 0) continue;
      for (int J = 0; J < 2 * N; ++J) A[Row][J] -= F * A[Col][J];
    }
  }
  Inverse.Size = N;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J) Inverse.At[I][J] = A[I][N + J];
  return true;
}

TTermVector MultiplyTermMatrix(const TTermMatrix& M, const TTermVector& V) {
  TTermVector R{};
  for (int I = 0; I < M.Size; ++I)
    for (int J = 0; J < M.Size; ++J) R[I] += M.At[I][J] * V[J];
  return R;
}

TTermMatrix SandwichTermMatrix(const TTermMatrix& A, const TTermMatrix& B) {
  const int N = A.Size;
  TTermMatrix AB;
  AB.Size = N;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J)
      for (int K = 0; K < N; ++K) AB.At[I][J] += A.At[I][K] * B.At[K][J];
  TTermMatrix R;
  R.Size = N;
  for (int I = 0; I < N; ++I)
    for (int J = 0; J < N; ++J)
      for (int K = 0; K < N; ++K) R.At[I][J] += AB.At[I][K] * A.At[J][K];
  return R;
}

TLinearFit::TLinearFit(int Terms) : FTerms(Terms) {
  FNormal.Size = Terms;
  FCovariance.Size = Terms;
  // Coefficient reads NaN until a Solve succeeds; the covariance stays zero until then.
  for (double& C : FCoefficients) C = std::nan("");
}

void TLinearFit::Add(const double* X, double Y, double Weight) {
  ++FPoints;
  for (int I = 0; I < FTerms; ++I) {
    for (int J = 0; J < FTerms; ++J) FNormal.At[I][J] += Weight * X[I] * X[J];
    FRight[I] += Weight * X[I] * Y;
  }
  FWeightedYY += Weight * Y * Y;
}

bool TLinearFit::Solve() {
  // The residual variance divides by FPoints - FTerms, so at least one spare point is needed: two
  // terms need three points.
  if (FPoints < static_cast<size_t>(FTerms) + 1) return false;
  TTermMatrix Inverse;
  if (!InvertTermMatrix(FNormal, Inverse)) return false;
  const TTermVector C = MultiplyTermMatrix(Inverse, FRight);
  // The weighted sum of squared residuals: y'Wy - c'X'Wy at the solution.
  double Residuals = FWeightedYY;
  for (int J = 0; J < FTerms; ++J) Residuals -= C[J] * FRight[J];
  // Rounding can leave a slightly negative sum when the fit is exact; it is clamped to zero.
  Residuals = std::max(Residuals, 0.0);
  // Weights are relative: scaling them all leaves this covariance unchanged.
  const double Variance = Residuals / static_cast<double>(FPoints - FTerms);
  for (int J = 0; J < FTerms; ++J)
    if (!std::isfinite(C[J])) return false;
  FCoefficients = C;
  for (int I = 0; I < FTerms; ++I)
    for (int J = 0; J < FTerms; ++J) FCovariance.At[I][J] = Variance * Inverse.At[I][J];
  return true;
}

double TLinearFit::StdErr(int J) const {
  const double V = FCovariance.At[J][J];
  return V >= 0 ? std::sqrt(V) : std::nan("");
}
