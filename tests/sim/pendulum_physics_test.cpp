// The pendulum's physics against the textbook: period, Foucault's precession of the swing
// plane, Airy's precession of an elliptical swing, and the position sensors.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/pendulum.h"
#include "sim_test_support.h"

namespace {

constexpr double FoucaultDegPerHour = 15.041;  // the sidereal rotation of the Earth

// Direction of the swing's major axis, in -90..90 degrees from east towards north, from the
// conserved tensor w^2 r r' + v v' of an isotropic oscillator.
double MajorAxisDeg(const TPendulum& P) {
  const double W2 = P.Omega() * P.Omega();
  const TVec3& R = P.Position();
  const TVec3& V = P.Velocity();
  const double Xx = W2 * R.X * R.X + V.X * V.X;
  const double Yy = W2 * R.Y * R.Y + V.Y * V.Y;
  const double Xy = W2 * R.X * R.Y + V.X * V.Y;
  return 0.5 * std::atan2(2 * Xy, Xx - Yy) / Degree;
}

// Rate of turn of the major axis, degrees per hour, counter-clockwise from above positive:
// the slope of a straight line fitted to the unwrapped direction, sampled every 0.1 s.
double PrecessionDegPerHour(TPendulumOptions Options, double Seconds) {
  Options.DampingTimeSeconds = 0;
  TPendulum P(Options);
  double Previous = MajorAxisDeg(P), Angle = Previous;
  double St = 0, Sa = 0, Stt = 0, Sta = 0, N = 0;
  const int Steps = static_cast<int>(Seconds * 1000);
  for (int K = 1; K <= Steps; ++K) {
    P.Step(0.001);
    if (K % 100) continue;
    const double Now = MajorAxisDeg(P);
    Angle += std::remainder(Now - Previous, 180.0);
    Previous = Now;
    const double T = P.Time() / 3600;
    St += T, Sa += Angle, Stt += T * T, Sta += T * Angle, N += 1;
  }
  return (N * Sta - St * Sa) / (N * Stt - St * St);
}

TEST(PendulumPhysicsTest, LengthGivesTheFourSecondPeriod) {
  // T = 2 pi sqrt(L / g) with T = 4 s.
  EXPECT_NEAR(TPendulum(TPendulumOptions{}).Length(), 9.80665 * 16 / (4 * Pi * Pi), 1e-9);
  EXPECT_NEAR(TPendulum(TPendulumOptions{}).Length(), 3.97, 0.01);
}

TEST(PendulumPhysicsTest, CentrePassTimesAddUpToThePeriod) {
  TBobController Controller(QuietOptions());
  const TCommandBuilder Command = UsualCommand();
  std::vector<uint16_t> PassTimes;
  for (int K = 0; K < 700; ++K) {  // 63 s
    const TReportBytes R = Exchange(Controller, Command);
    if (HasBit(R, BobWire::StatusBit::SeenCenter_Cap)) PassTimes.push_back(ReportWord(R, 13));
  }
  ASSERT_GE(PassTimes.size(), 30u);
  // The first pass is measured from the start; the others from the pass before.
  for (size_t K = 2; K < PassTimes.size(); ++K) {
    EXPECT_NEAR(PassTimes[K] + PassTimes[K - 1], 40000, 200) << K;
    EXPECT_NEAR(PassTimes[K], 20000, 100) << K;
  }
}

// A coarser integration step, for long trials: 5 ms steps see the same driven swing, its centre
// passes within a tick of those of the 1 ms steps.
TEST(PendulumPhysicsTest, FiveMillisecondStepsKeepThePassTimes) {
  TBobControllerOptions Fine = QuietOptions(3 * 3600);
  TBobControllerOptions Coarse = Fine;
  Coarse.StepTicks = 50;
  TBobController A(Fine), B(Coarse);
  const TCommandBuilder Command = UsualCommand().Set(BobWire::CommandBit::EnableDrive);
  int Passes = 0;
  for (int K = 0; K < 3000; ++K) {  // 4.5 minutes
    const TReportBytes Ra = Exchange(A, Command), Rb = Exchange(B, Command);
    ASSERT_EQ(HasBit(Ra, BobWire::StatusBit::SeenCenter_Cap), HasBit(Rb, BobWire::StatusBit::SeenCenter_Cap)) << K;
    if (!HasBit(Ra, BobWire::StatusBit::SeenCenter_Cap)) continue;
    ++Passes;
    EXPECT_NEAR(ReportWord(Ra, 13), ReportWord(Rb, 13), 1) << K;
  }
  EXPECT_GT(Passes, 100);
  EXPECT_NEAR(A.Pendulum().Position().X, B.Pendulum().Position().X, 1e-5);
  EXPECT_NEAR(A.Pendulum().Position().Y, B.Pendulum().Position().Y, 1e-5);
}

struct TPrecessionCase {
  double LatitudeDeg;
  double EllipseMm;
  double Seconds;
  double Tolerance;  // relative, of the part under test
};

class FoucaultPrecessionTest : public ::testing::TestWithParam<TPrecessionCase> {};

// The plane of a flat swing turns at 15.041 deg/h x sin(latitude), clockwise from above in the
// north, counter-clockwise in the south.
TEST_P(FoucaultPrecessionTest, PlaneTurnsAtTheFoucaultRate) {
  const TPrecessionCase C = GetParam();
  TPendulumOptions O;
  O.LatitudeDeg = C.LatitudeDeg;
  O.AzimuthDeg = 30;
  const double Expected = -FoucaultDegPerHour * std::sin(C.LatitudeDeg * Degree);
  const double Measured = PrecessionDegPerHour(O, C.Seconds);
  EXPECT_NEAR(Measured, Expected, C.Tolerance * std::abs(Expected)) << "latitude " << C.LatitudeDeg;
  EXPECT_EQ(std::signbit(Measured), C.LatitudeDeg > 0) << "clockwise in the north";
}

INSTANTIATE_TEST_SUITE_P(Latitudes, FoucaultPrecessionTest,
                         ::testing::Values(TPrecessionCase{52, 0, 3600, 0.01},  // 11.85 deg/h
                                           TPrecessionCase{-52, 0, 1200, 0.01}, TPrecessionCase{90, 0, 600, 0.01}));

TEST(FoucaultPrecessionTest, NoTurnAtTheEquator) {
  TPendulumOptions O;
  O.LatitudeDeg = 0;
  EXPECT_NEAR(PrecessionDegPerHour(O, 600), 0, 0.01);
}

class AiryPrecessionTest : public ::testing::TestWithParam<TPrecessionCase> {};

// An elliptical swing turns by an extra (3/8) w a b / L^2 in the sense it circulates in.
TEST_P(AiryPrecessionTest, EllipseTurnsInItsOwnSenseAtAirysRate) {
  const TPrecessionCase C = GetParam();
  TPendulumOptions O;
  O.LatitudeDeg = C.LatitudeDeg;
  O.EllipseMm = C.EllipseMm;
  const double W = 2 * Pi / 4.0;
  const double L = 9.80665 / (W * W);
  const double A = 0.230, B = C.EllipseMm / 1000;
  const double Airy = 3.0 / 8 * W * A * B / (L * L) / Degree * 3600;  // deg/h, counter-clockwise positive
  const double Foucault = -FoucaultDegPerHour * std::sin(C.LatitudeDeg * Degree);
  const double Measured = PrecessionDegPerHour(O, C.Seconds);
  EXPECT_NEAR(Measured - Foucault, Airy, C.Tolerance * std::abs(Airy))
      << "latitude " << C.LatitudeDeg << ", ellipse " << C.EllipseMm << " mm, Airy " << Airy << " deg/h";
}

INSTANTIATE_TEST_SUITE_P(Ellipses, AiryPrecessionTest,
                         ::testing::Values(TPrecessionCase{0, 20, 600, 0.1},  // 35.4 deg/h
                                           TPrecessionCase{0, -20, 600, 0.1}, TPrecessionCase{52, 20, 600, 0.1},
                                           TPrecessionCase{52, -5, 600, 0.1}));

}  // namespace
