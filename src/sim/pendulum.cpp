#include "sim/pendulum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TPendulum::TPendulum(const TPendulumOptions& O) {
  FGravity = O.Gravity;
  FOmega = 2 * std::numbers::pi / O.PeriodSeconds;
  FLength = FGravity / (FOmega * FOmega);
  FReferenceLength = FLength;
  FDampingRate = O.DampingTimeSeconds > 0 ? 2.0 / O.DampingTimeSeconds : 0.0;
  const double Latitude = O.LatitudeDeg * std::numbers::pi / 180;
  FEarthRotation = {0, EarthRotationRate * std::cos(Latitude), EarthRotationRate * std::sin(Latitude)};

  if (O.AnisotropyPpm != 0) {
    // Frequencies sqrt(1 + e) and sqrt(1 - e) times the mean one, their ratio 1 + split.
    const double Ratio2 = (1 + O.AnisotropyPpm * 1e-6) * (1 + O.AnisotropyPpm * 1e-6);
    FStiffK = FOmega * FOmega * (Ratio2 - 1) / (Ratio2 + 1);
    const double Stiff = O.AnisotropyAzimuthDeg * std::numbers::pi / 180;
    FStiffX = std::cos(Stiff);
    FStiffY = std::sin(Stiff);
  }
  FRingRate = O.RingTimeSeconds > 0 ? 1.0 / O.RingTimeSeconds : 0.0;
  FExpansionPerK = O.ExpansionPpmPerK * 1e-6;
  FReferenceTemperature = O.ReferenceTemperatureC;

  // Start at the end of the major axis, moving along the minor axis.
  const double A = std::clamp(O.AmplitudeMm, 0.0, 0.9 * FLength * 1000) / 1000;
  const double B = std::clamp(O.EllipseMm / 1000, -A, A);
  const double Azimuth = O.AzimuthDeg * std::numbers::pi / 180;
  const double C = std::cos(Azimuth);
  const double S = std::sin(Azimuth);
  FPosition = {A * C, A * S, FLength - std::sqrt(FLength * FLength - A * A)};
  FVelocity = {-FOmega * B * S, FOmega * B * C, 0};
}

double TPendulum::Energy() const {
  return FGravity * FPosition.Z + 0.5 * Dot(FVelocity, FVelocity);
}

double TPendulum::InertialAngularMomentum() const {
  const double X = FPosition.X, Y = FPosition.Y;
  return X * FVelocity.Y - Y * FVelocity.X + FEarthRotation.Z * (X * X + Y * Y);
}

void TPendulum::SetTemperature(double Celsius) {
  if (FExpansionPerK == 0) return;
  const double Length = FReferenceLength * (1 + FExpansionPerK * (Celsius - FReferenceTemperature));
  if (!(Length > 0) || Length == FLength) return;
  const double K = Length / FLength;
  FPosition = {K * FPosition.X, K * FPosition.Y, Length + K * (FPosition.Z - FLength)};
  FVelocity = K * FVelocity;
  FLength = Length;
}

void TPendulum::Rate(const double* S, double RadialDrive, double* D) const {
  // Free forces: gravity, Coriolis -2 Omega x v, damping and the drive.
  const double Vx = S[3], Vy = S[4], Vz = S[5];
  const double Ox = FEarthRotation.X, Oy = FEarthRotation.Y, Oz = FEarthRotation.Z;
  double Fx = -2 * (Oy * Vz - Oz * Vy) - FDampingRate * Vx;
  double Fy = -2 * (Oz * Vx - Ox * Vz) - FDampingRate * Vy;
  if (RadialDrive != 0) {
    const double R = std::hypot(S[0], S[1]);
    if (R > 1e-4) {
      Fx += RadialDrive * S[0] / R;
      Fy += RadialDrive * S[1] / R;
    }
  }
  if (FStiffK != 0) {
    // Stiffer along u = (FStiffX, FStiffY), softer along w = (-FStiffY, FStiffX).
    const double Along = S[0] * FStiffX + S[1] * FStiffY;
    const double Across = S[1] * FStiffX - S[0] * FStiffY;
    Fx -= FStiffK * (Along * FStiffX + Across * FStiffY);
    Fy -= FStiffK * (Along * FStiffY - Across * FStiffX);
  }
  if (FRingRate != 0) {
    // A push along the azimuthal direction whose torque is -rate times the angular momentum in
    // the inertial frame; never more than the rate times the bob's speed in that frame.
    const double R2 = S[0] * S[0] + S[1] * S[1];
    if (R2 > 1e-12) {
      const double Momentum = S[0] * Vy - S[1] * Vx + Oz * R2;
      const double K = FRingRate * Momentum / R2;
      Fx += K * S[1];
      Fy -= K * S[0];
    }
  }
  const double Fz = -FGravity - 2 * (Ox * Vy - Oy * Vx) - FDampingRate * Vz;
  // The rod's pull along the rod vector R keeps the bob on its sphere: R.A + V.V = 0.
  const double Rx = S[0], Ry = S[1], Rz = S[2] - FLength;
  const double Tension = (Rx * Fx + Ry * Fy + Rz * Fz + Vx * Vx + Vy * Vy + Vz * Vz) / (Rx * Rx + Ry * Ry + Rz * Rz);
  D[0] = Vx;
  D[1] = Vy;
  D[2] = Vz;
  D[3] = Fx - Tension * Rx;
  D[4] = Fy - Tension * Ry;
  D[5] = Fz - Tension * Rz;
}

void TPendulum::Step(double H, double RadialDrive) {
  const double S0[6] = {FPosition.X, FPosition.Y, FPosition.Z, FVelocity.X, FVelocity.Y, FVelocity.Z};
  double K1[6], K2[6], K3[6], K4[6], S[6];
  Rate(S0, RadialDrive, K1);
  for (int I = 0; I < 6; ++I) S[I] = S0[I] + H / 2 * K1[I];
  Rate(S, RadialDrive, K2);
  for (int I = 0; I < 6; ++I) S[I] = S0[I] + H / 2 * K2[I];
  Rate(S, RadialDrive, K3);
  for (int I = 0; I < 6; ++I) S[I] = S0[I] + H * K3[I];
  Rate(S, RadialDrive, K4);
  for (int I = 0; I < 6; ++I) S[I] = S0[I] + H / 6 * (K1[I] + 2 * K2[I] + 2 * K3[I] + K4[I]);

  // Back onto the sphere, the velocity along it.
  double Rx = S[0], Ry = S[1], Rz = S[2] - FLength;
  const double Scale = FLength / std::sqrt(Rx * Rx + Ry * Ry + Rz * Rz);
  Rx *= Scale, Ry *= Scale, Rz *= Scale;
  const double Along = (Rx * S[3] + Ry * S[4] + Rz * S[5]) / (FLength * FLength);
  FPosition = {Rx, Ry, FLength + Rz};
  FVelocity = {S[3] - Along * Rx, S[4] - Along * Ry, S[5] - Along * Rz};
  FTime += H;
}
