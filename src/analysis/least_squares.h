#pragma once
// Small linear least squares: a few unknowns fitted through the normal equations, with the
// matrix helpers the fits of the suspension share (inverse, products, quadratic forms).

#include <array>
#include <cstddef>

inline constexpr int MaxLeastSquaresTerms = 4;

// A square matrix of up to MaxLeastSquaresTerms rows; entries beyond Size stay unused.
struct TTermMatrix {
  int Size = 0;
  double At[MaxLeastSquaresTerms][MaxLeastSquaresTerms] = {};
};
using TTermVector = std::array<double, MaxLeastSquaresTerms>;

// The inverse by Gauss-Jordan elimination with partial pivoting; false (Inverse untouched) when
// the matrix is singular or holds a value that is not finite.
bool InvertTermMatrix(const TTermMatrix& M, TTermMatrix& Inverse);
TTermVector MultiplyTermMatrix(const TTermMatrix& M, const TTermVector& V);
// A * B * A^T: the covariance of a sandwich estimate.
TTermMatrix SandwichTermMatrix(const TTermMatrix& A, const TTermMatrix& B);

// The weighted least-squares fit of y = sum c_j x_j over points given one at a time. Weights are
// relative: the covariance comes from the weighted scatter of the points about the fit.
class TLinearFit {
 public:
  explicit TLinearFit(int Terms);

  void Add(const double* X, double Y, double Weight = 1);
  // Solves for the coefficients and their covariance; false with fewer points than terms + 1, a
  // singular system or a result that is not finite.
  bool Solve();

  int Terms() const { return FTerms; }
  size_t Points() const { return FPoints; }
  double Coefficient(int J) const { return FCoefficients[J]; }
  const TTermMatrix& Covariance() const { return FCovariance; }
  double StdErr(int J) const;

 private:
  int FTerms;
  size_t FPoints = 0;
  TTermMatrix FNormal;   // sum w x x^T
  TTermVector FRight{};  // sum w x y
  double FWeightedYY = 0;
  TTermVector FCoefficients{};
  TTermMatrix FCovariance;
};
