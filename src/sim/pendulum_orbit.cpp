#include "sim/pendulum_orbit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TPendulumOrbit OrbitOf(double X, double Y, double Vx, double Vy, double Omega) {
  // An ellipse of the plane oscillator is the tensor Q = r r^T + v v^T / w^2, whose eigenvalues
  // are the squared semi-axes and whose first eigenvector points along the major axis.
  TPendulumOrbit O;
  if (!(Omega > 0)) return O;
  const double Ux = Vx / Omega, Uy = Vy / Omega;
  const double Qxx = X * X + Ux * Ux, Qyy = Y * Y + Uy * Uy, Qxy = X * Y + Ux * Uy;
  const double Mean = (Qxx + Qyy) / 2;
  const double Half = std::hypot((Qxx - Qyy) / 2, Qxy);
  const double Major = std::sqrt(Mean + Half);
  const double Minor = std::sqrt(std::max(0.0, Mean - Half));
  double Azimuth = 0.5 * std::atan2(2 * Qxy, Qxx - Qyy) * 180 / std::numbers::pi;
  if (Azimuth < 0) Azimuth += 180;
  O.SemiMajorMm = Major * 1000;
  O.SemiMinorMm = (X * Uy - Y * Ux >= 0 ? 1 : -1) * Minor * 1000;
  O.AzimuthDeg = Azimuth;
  return O;
}

TPendulumOrbit OrbitOf(const TPendulum& P) {
  TPendulumOrbit O = OrbitOf(P.Position().X, P.Position().Y, P.Velocity().X, P.Velocity().Y, P.Omega());
  O.InertialAngularMomentum = P.InertialAngularMomentum();
  return O;
}
