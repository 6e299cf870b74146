#pragma once
// The pendulum behind the controller: a bob on a rod, seen in the frame of the rotating Earth.
// Gravity, the rod's tension, the Coriolis force, air damping and the drive act on it; the
// centrifugal part of the Earth's rotation is taken into gravity. Integrated with fixed-step
// Runge-Kutta (4th order) and kept on the sphere of the rod after each step.
//
// A real pendulum's flaws, each off by default:
// - an anisotropic support: the restoring force is stiffer along one azimuth, so the small-swing
//   frequency there is higher than along the azimuth 90 degrees from it by a fraction; a plane
//   swing between the two axes opens into an ellipse;
// - a Charron ring: a force across the swing that damps the ellipse's minor axis (the bob's
//   angular momentum about the vertical, counted in the inertial frame so that Foucault's plane
//   swing is left alone) with a 1/e time of its own;
// - thermal length: the rod grows by a coefficient per kelvin of the hall's temperature, so the
//   period follows the climate (the owner tells the pendulum the temperature).

#include "sim/sim_vector.h"

struct TPendulumOptions {
  double PeriodSeconds = 4.0;  // small-swing period: 40000 ticks of 100 us
  double Gravity = 9.80665;    // m/s^2
  double LatitudeDeg = 52.0;   // north positive
  double AmplitudeMm = 230.0;  // semi-major axis of the starting swing
  double EllipseMm = 0.0;      // signed semi-minor axis, positive when circulating counter-clockwise from above
  double AzimuthDeg = 0.0;     // direction of the starting displacement, from east towards north
  double DampingTimeSeconds = 3.0 * 3600;  // 1/e time of the free amplitude; 0: no damping
  // The support's anisotropy: the small-swing frequency along the stiff azimuth is higher than
  // along the azimuth 90 degrees from it by this many parts per million; 0: a round support.
  // The mean of the two frequencies is the one of PeriodSeconds.
  double AnisotropyPpm = 0.0;
  double AnisotropyAzimuthDeg = 0.0;    // the stiff azimuth, counter-clockwise from east, modulo 180
  double RingTimeSeconds = 0.0;         // 1/e time of the minor axis under the Charron ring; 0: no ring
  double ExpansionPpmPerK = 0.0;        // the rod's growth per kelvin; 0: a length that ignores temperature
  double ReferenceTemperatureC = 21.5;  // the temperature at which the period is PeriodSeconds
};

// The Earth's rotation rate, radians per second: one turn a sidereal day, 15.041 degrees per hour.
inline constexpr double EarthRotationRate = 7.2921159e-5;

class TPendulum {
 public:
  explicit TPendulum(const TPendulumOptions& Options);

  // One step of H seconds with the drive's horizontal acceleration (m/s^2) straight away from the
  // coil under the rest point: its direction follows the bob through the step, so that a push
  // never gains a part across the swing from the step's length.
  void Step(double H, double RadialDrive = 0);

  // The hall's temperature, degrees Celsius: with an expansion coefficient the rod takes the
  // length of that temperature, keeping its direction and angular velocity. Without one, nothing.
  void SetTemperature(double Celsius);

  // The bob relative to its rest point (x east, y north, z up), m and m/s.
  const TVec3& Position() const { return FPosition; }
  const TVec3& Velocity() const { return FVelocity; }
  double Time() const { return FTime; }  // seconds since the start
  double Length() const { return FLength; }
  double Omega() const { return FOmega; }  // small-swing angular frequency at the reference length, rad/s
  // Energy per unit mass above the rest point, J/kg.
  double Energy() const;
  // The angular momentum per unit mass about the vertical in the inertial frame, m^2/s: constant
  // for a round support without damping; the ring damps it.
  double InertialAngularMomentum() const;
  bool HasExpansion() const { return FExpansionPerK != 0; }

 private:
  // The state as x, y, z, vx, vy, vz; its rate of change under the drive's acceleration.
  void Rate(const double* S, double RadialDrive, double* D) const;

  double FLength;
  double FReferenceLength;
  double FOmega;
  double FGravity;
  double FDampingRate;  // 1/s, on the velocity
  TVec3 FEarthRotation;
  // The support: an extra restoring acceleration -K (u.r) u + K (w.r) w, u along the stiff
  // azimuth and w across it. Zero for a round support.
  double FStiffK = 0;
  double FStiffX = 1;
  double FStiffY = 0;
  double FRingRate = 0;  // 1/s, on the inertial angular momentum
  double FExpansionPerK = 0;
  double FReferenceTemperature = 0;
  TVec3 FPosition;
  TVec3 FVelocity;
  double FTime = 0;
};
