#include "analysis/amplitude.h"
#include "analysis/precession_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double TicksPerSecond = 10000;

// Where a bob on a pendulum of the given length, released at AmplitudeMm (horizontal), crosses a
// rim coil of RadiusMm: the outward and inward crossing after a centre pass, and the period, in
// ticks. Integrated as the pendulum's own (non-linear) equation, like the simulated pendulum.
struct TCrossings {
  double Outward = 0, Inward = 0, Period = 0;
};
TCrossings Pendulum(double LengthM, double AmplitudeMm, double RadiusMm) {
  const double Dt = 1e-5;
  double Theta = std::asin(AmplitudeMm / 1000 / LengthM), Omega = 0, T = 0;
  const auto Accel = [&](double Th) { return -StandardGravity / LengthM * std::sin(Th); };
  const auto X = [&](double Th) { return LengthM * std::sin(Th) * 1000; };
  TCrossings C;
  double CentreT = -1, LastX = X(Theta);
  // From the release through the centre pass and out to the other side and back.
  while (T < 20) {
    // Runge-Kutta 4.
    const double K1t = Omega, K1w = Accel(Theta);
    const double K2t = Omega + Dt / 2 * K1w, K2w = Accel(Theta + Dt / 2 * K1t);
    const double K3t = Omega + Dt / 2 * K2w, K3w = Accel(Theta + Dt / 2 * K2t);
    const double K4t = Omega + Dt * K3w, K4w = Accel(Theta + Dt * K3t);
    Theta += Dt / 6 * (K1t + 2 * K2t + 2 * K3t + K4t);
    Omega += Dt / 6 * (K1w + 2 * K2w + 2 * K3w + K4w);
    T += Dt;
    const double Now = X(Theta);
    const auto Cross = [&](double Level) { return T - Dt * (Now - Level) / (Now - LastX); };
    if (CentreT < 0 && LastX > 0 && Now <= 0) CentreT = Cross(0);
    if (CentreT >= 0 && C.Outward == 0 && LastX > -RadiusMm && Now <= -RadiusMm)
      C.Outward = (Cross(-RadiusMm) - CentreT) * TicksPerSecond;
    if (C.Outward > 0 && C.Inward == 0 && LastX < -RadiusMm && Now >= -RadiusMm)
      C.Inward = (Cross(-RadiusMm) - CentreT) * TicksPerSecond;
    if (C.Inward > 0 && LastX < 0 && Now >= 0) {
      C.Period = 2 * (Cross(0) - CentreT) * TicksPerSecond;
      break;
    }
    LastX = Now;
  }
  return C;
}

// The simulated pendulum's geometry: a 4 s swing, the rim coil at 150 mm. The amplitude comes
// back from the measured period and the rim passes within a fraction of a millimetre.
TEST(Amplitude, FromTheRimPassesOfASwingingPendulum) {
  const double Length = StandardGravity * 4.0 * 4.0 / (4 * std::numbers::pi * std::numbers::pi);
  for (const double Amplitude : {160.0, 170.0, 230.0, 300.0}) {
    SCOPED_TRACE(Amplitude);
    const TCrossings C = Pendulum(Length, Amplitude, 150);
    ASSERT_GT(C.Period, 0);
    EXPECT_NEAR(RimCrossingAmplitudeMm(C.Outward, C.Period, 150), Amplitude, 0.3);
    EXPECT_NEAR(RimCrossingAmplitudeMm(C.Inward, C.Period, 150), Amplitude, 0.3);
    EXPECT_NEAR(RimPassesAmplitudeMm(C.Outward, C.Inward, C.Period, 150), Amplitude, 0.3);
    // A period 1 % off (the nominal one of a pendulum a little long) is off by more.
    EXPECT_GT(std::fabs(RimCrossingAmplitudeMm(C.Outward, C.Period * 1.01, 150) - Amplitude), 0.5);
  }
  // The set-point's target: 4523 ticks at 40000 for 230 mm, 10000 ticks for the coil's radius.
  EXPECT_NEAR(RimCrossingAmplitudeMm(4523, 40000, 150), 230, 0.1);
  EXPECT_NEAR(RimCrossingAmplitudeMm(10000, 40000, 150), 150, 1e-9);
  EXPECT_NEAR(RimPassesAmplitudeMm(4523, 20000 - 4523, 40000, 150), 230, 0.1);
}

TEST(Amplitude, RimFiguresThatGiveNone) {
  const double Nan = std::nan("");
  struct TCase {
    double Crossing, Period, Radius;
  };
  for (const TCase C : {TCase{0, 40000, 150}, TCase{20000, 40000, 150}, TCase{4523, 0, 150}, TCase{4523, 40000, 0},
                        TCase{Nan, 40000, 150}, TCase{4523, -40000, 150}, TCase{4523, 40000, Nan}}) {
    SCOPED_TRACE(testing::Message() << C.Crossing << " " << C.Period << " " << C.Radius);
    EXPECT_TRUE(std::isnan(RimCrossingAmplitudeMm(C.Crossing, C.Period, C.Radius)));
  }
  EXPECT_TRUE(std::isnan(RimPassesAmplitudeMm(15000, 5000, 40000, 150)));  // inward first
  EXPECT_TRUE(std::isnan(RimPassesAmplitudeMm(5000, 25000, 40000, 150)));  // more than half a swing
  EXPECT_TRUE(std::isnan(RimPassesAmplitudeMm(5000, 15000, Nan, 150)));
}

// The sensors' fallback: the calibration of the last rim swing, else the operator's factor; never
// the set-point.
TEST(Amplitude, SensorsCalibratedByTheLastRimSwing) {
  TAmplitudeCalibration Calibration;
  // No rim yet: the operator's factor (mm per normalised unit).
  TMeasuredAmplitude M = MeasureAmplitude(std::nan(""), 0.34, Calibration, 500);
  EXPECT_EQ(M.Source, TAmplitudeSource::Sensors);
  EXPECT_DOUBLE_EQ(M.Mm, 170);
  EXPECT_FALSE(Calibration.FromRim());
  // A rim swing of 230 mm at 0.5 units: 460 mm per unit from now on.
  M = MeasureAmplitude(230, 0.5, Calibration, 500);
  EXPECT_EQ(M.Source, TAmplitudeSource::Rim);
  EXPECT_DOUBLE_EQ(M.Mm, 230);
  EXPECT_TRUE(Calibration.FromRim());
  EXPECT_DOUBLE_EQ(Calibration.FactorMmPerUnit(500), 460);
  // The swing shrinks below the coil: the rim's factor carries on.
  M = MeasureAmplitude(std::nan(""), 0.25, Calibration, 500);
  EXPECT_EQ(M.Source, TAmplitudeSource::Sensors);
  EXPECT_DOUBLE_EQ(M.Mm, 115);
  // A rim figure without a usable axis does not spoil the factor.
  MeasureAmplitude(200, 0, Calibration, 500);
  EXPECT_DOUBLE_EQ(Calibration.FactorMmPerUnit(500), 460);
  Calibration.Forget();
  EXPECT_DOUBLE_EQ(Calibration.FactorMmPerUnit(500), 500);
  // Neither gives one.
  M = MeasureAmplitude(std::nan(""), std::nan(""), Calibration, 500);
  EXPECT_EQ(M.Source, TAmplitudeSource::None);
  EXPECT_TRUE(std::isnan(M.Mm));
  EXPECT_TRUE(std::isnan(SensorAmplitudeMm(0.3, 0)));
  EXPECT_TRUE(std::isnan(SensorAmplitudeMm(-0.3, 500)));
}

}  // namespace
