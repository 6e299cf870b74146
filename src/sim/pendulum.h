#pragma once
// The pendulum behind the controller: a bob on a rod of fixed length, seen in the frame of the
// rotating Earth. Gravity, the rod's tension, the Coriolis force, air damping and the drive
// act on it; the centrifugal part of the Earth's rotation is taken into gravity. Integrated
// with fixed-step Runge-Kutta (4th order) and kept on the sphere of the rod after each step.

#include "sim/sim_vector.h"

struct TPendulumOptions {
  double PeriodSeconds = 4.0;  // small-swing period: 40000 ticks
  double Gravity = 9.80665;    // m/s^2
  double LatitudeDeg = 52.0;   // north positive
  double AmplitudeMm = 230.0;  // semi-major axis of the starting swing
  double EllipseMm = 0.0;      // signed semi-minor axis, positive when circulating counter-clockwise from above
  double AzimuthDeg = 0.0;     // direction of the starting displacement, from east towards north
  double DampingTimeSeconds = 3.0 * 3600;  // 1/e time of the free amplitude; 0: no damping
};

// The Earth's rotation rate, radians per second: one turn a sidereal day, 15.041 degrees per hour.
inline constexpr double EarthRotationRate = 7.2921159e-5;

class TPendulum {
 public:
  explicit TPendulum(const TPendulumOptions& Options);

  // One step of H seconds with a constant horizontal acceleration (m/s^2) from the drive.
  void Step(double H, double DriveX = 0, double DriveY = 0);

  // The bob relative to its rest point (x east, y north, z up), m and m/s.
  const TVec3& Position() const { return FPosition; }
  const TVec3& Velocity() const { return FVelocity; }
  double Time() const { return FTime; }  // seconds since the start
  double Length() const { return FLength; }
  double Omega() const { return FOmega; }  // small-swing angular frequency, rad/s
  // Energy per unit mass above the rest point, J/kg.
  double Energy() const;

 private:
  // The state as x, y, z, vx, vy, vz; its rate of change under the drive's acceleration.
  void Rate(const double* S, double DriveX, double DriveY, double* D) const;

  double FLength;
  double FOmega;
  double FGravity;
  double FDampingRate;  // 1/s, on the velocity
  TVec3 FEarthRotation;
  TVec3 FPosition;
  TVec3 FVelocity;
  double FTime = 0;
};
