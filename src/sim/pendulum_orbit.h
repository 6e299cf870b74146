#pragma once
// The bob's true orbit as the simulated pendulum knows it at one moment: the ellipse the bob
// would trace if nothing but the small-swing restoring force acted (axes, orientation and the
// sense of circulation), from its position and velocity in the Earth's frame. Tests hold the
// console's measured swing figures against it.

#include "sim/pendulum.h"

struct TPendulumOrbit {
  double SemiMajorMm = 0;
  double SemiMinorMm = 0;  // signed: positive circulating counter-clockwise seen from above
  double AzimuthDeg = 0;   // the major axis, counter-clockwise from east, in [0, 180)
  // The angular momentum per unit mass about the vertical in the inertial frame, m^2/s.
  double InertialAngularMomentum = 0;
};

// The orbit of a bob at horizontal position (X, Y) m with horizontal velocity (Vx, Vy) m/s on a
// pendulum of small-swing angular frequency Omega rad/s.
TPendulumOrbit OrbitOf(double X, double Y, double Vx, double Vy, double Omega);
TPendulumOrbit OrbitOf(const TPendulum& Pendulum);
