#include "analysis/azimuth_sine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double AzimuthModulo180(double Deg) {
  double R = std::fmod(Deg, 180.0);
  if (R < 0) R += 180.0;
  return R >= 180.0 ? 0.0 : R;
}

TAzimuthSine AzimuthSineFromComponents(double A, double B, double VarA, double VarB, double CovAB) {
  constexpr double Deg = 180.0 / std::numbers::pi;
  TAzimuthSine S;
  S.Amplitude = std::hypot(A, B);
  const double K2 = S.Amplitude * S.Amplitude;
  if (!(K2 > 0)) {
    // No amplitude: the phase can be anything.
    S.AmplitudeStdErr = std::sqrt(std::max(0.5 * (VarA + VarB), 0.0));
    S.PhaseDeg = std::nan("");
    S.PhaseStdErrDeg = std::nan("");
    return S;
  }
  // dK = (A dA + B dB) / K; d(2 theta0) = (B dA - A dB) / K^2.
  S.AmplitudeStdErr = std::sqrt(std::max((A * A * VarA + B * B * VarB + 2 * A * B * CovAB) / K2, 0.0));
  S.PhaseDeg = AzimuthModulo180(0.5 * std::atan2(-B, A) * Deg);
  const double TwicePhaseVar = (B * B * VarA + A * A * VarB - 2 * A * B * CovAB) / (K2 * K2);
  S.PhaseStdErrDeg = 0.5 * std::sqrt(std::max(TwicePhaseVar, 0.0)) * Deg;
  return S;
}
