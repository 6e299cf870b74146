// A real pendulum's flaws against what they do on the physics: an anisotropic support opens a
// plane swing into an ellipse at the rate the frequency split predicts, a Charron ring shrinks
// the ellipse's minor axis with its own time, and the rod's expansion makes the period follow
// the temperature at half the expansion coefficient.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "sim/bob_controller.h"
#include "sim/climate.h"
#include "sim/pendulum.h"
#include "sim_test_support.h"

namespace {

constexpr double Step = 0.001;  // s, as the controller steps

// The swing's semi-axes in mm from the tensor w^2 r r' + v v' of an oscillator, the minor one
// signed by the sense of circulation (positive counter-clockwise from above).
struct TAxes {
  double MajorMm;
  double MinorMm;
};
TAxes Axes(const TPendulum& P) {
  const double W = P.Omega();
  const TVec3& R = P.Position();
  const TVec3& V = P.Velocity();
  const double Xx = W * W * R.X * R.X + V.X * V.X;
  const double Yy = W * W * R.Y * R.Y + V.Y * V.Y;
  const double Xy = W * W * R.X * R.Y + V.X * V.Y;
  const double Major = std::sqrt((Xx + Yy) / 2 + std::hypot((Xx - Yy) / 2, Xy)) / W;
  return {Major * 1000, P.InertialAngularMomentum() / (W * Major) * 1000};
}

TPendulum Swing(const TPendulumOptions& O, double Seconds) {
  TPendulum P(O);
  for (int K = static_cast<int>(std::lround(Seconds / Step)); K > 0; --K) P.Step(Step);
  return P;
}

// The period, seconds, from the upward zero crossings of x over Swings swings.
double Period(TPendulum& P, int Swings) {
  double First = -1, Last = -1;
  int Crossings = 0;
  while (Crossings <= Swings) {
    const double X0 = P.Position().X, T0 = P.Time();
    P.Step(Step);
    const double X1 = P.Position().X;
    if (X0 < 0 && X1 >= 0) {
      const double T = T0 + Step * X0 / (X0 - X1);
      if (First < 0) First = T;
      Last = T;
      ++Crossings;
    }
  }
  return (Last - First) / Swings;
}

struct TFlawCase {
  std::string Name;
  TPendulumOptions Options;
  // What is measured on the run, and what the physics says it is.
  enum { MinorAxisMm, RingTimeSeconds, PeriodPpmPerK } Measure;
  double Seconds;  // of the run
  double Expected;
  double Tolerance;  // absolute
};

void PrintTo(const TFlawCase& C, std::ostream* Out) {
  *Out << C.Name;
}

TPendulumOptions Free(double AzimuthDeg, double EllipseMm = 0) {
  TPendulumOptions O;
  O.LatitudeDeg = 0;  // no Foucault turn to tell apart
  O.DampingTimeSeconds = 0;
  O.AmplitudeMm = 200;
  O.AzimuthDeg = AzimuthDeg;
  O.EllipseMm = EllipseMm;
  return O;
}

TPendulumOptions Anisotropic(double Ppm, double StiffDeg, double AzimuthDeg) {
  TPendulumOptions O = Free(AzimuthDeg);
  O.AnisotropyPpm = Ppm;
  O.AnisotropyAzimuthDeg = StiffDeg;
  return O;
}

TPendulumOptions Ringed(double RingSeconds, double LatitudeDeg) {
  TPendulumOptions O = Free(20, 2.0);
  O.RingTimeSeconds = RingSeconds;
  O.LatitudeDeg = LatitudeDeg;
  return O;
}

TPendulumOptions Expanding(double PpmPerK) {
  TPendulumOptions O = Free(0);
  O.AmplitudeMm = 20;
  O.ExpansionPpmPerK = PpmPerK;
  return O;
}

// A plane swing of amplitude A at phi from the stiff axis is two swings whose phases part at the
// split times w: the minor axis is (A/2) sin(2 phi) sin(split w t), counter-clockwise when the
// plane lies counter-clockwise from the stiff axis (the stiff component leads).
double OpenedMinorMm(double Ppm, double PhiDeg, double Seconds) {
  return 200.0 / 2 * std::sin(2 * PhiDeg * Degree) * std::sin(Ppm * 1e-6 * (2 * Pi / 4.0) * Seconds);
}

class PendulumFlawTest : public ::testing::TestWithParam<TFlawCase> {};

TEST_P(PendulumFlawTest, DoesWhatThePhysicsSays) {
  const TFlawCase& C = GetParam();
  double Measured = 0;
  switch (C.Measure) {
    case TFlawCase::MinorAxisMm:
      Measured = Axes(Swing(C.Options, C.Seconds)).MinorMm;
      break;
    case TFlawCase::RingTimeSeconds: {
      const double Start = Axes(TPendulum(C.Options)).MinorMm;
      Measured = -C.Seconds / std::log(Axes(Swing(C.Options, C.Seconds)).MinorMm / Start);
      break;
    }
    case TFlawCase::PeriodPpmPerK: {
      TPendulum P(C.Options);
      const double T0 = C.Options.ReferenceTemperatureC;
      P.SetTemperature(T0 - 5);
      const double Cold = Period(P, 20);
      P.SetTemperature(T0 + 5);
      const double Warm = Period(P, 20);
      Measured = (Warm - Cold) / 10 / ((Warm + Cold) / 2) * 1e6;
      break;
    }
  }
  EXPECT_NEAR(Measured, C.Expected, C.Tolerance) << C.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Flaws, PendulumFlawTest,
    ::testing::Values(
        // 10 ppm opens a 200 mm swing by 1.57 mm in 1000 s.
        TFlawCase{"plane45CcwFromStiff", Anisotropic(10, 30, 75), TFlawCase::MinorAxisMm, 1000,
                  OpenedMinorMm(10, 45, 1000), 0.02},
        TFlawCase{"plane45CwFromStiff", Anisotropic(10, 30, -15), TFlawCase::MinorAxisMm, 1000,
                  OpenedMinorMm(10, -45, 1000), 0.02},
        // Azimuths count modulo 180: a stiff axis at 210 deg is the one at 30 deg.
        TFlawCase{"stiffAxisModulo180", Anisotropic(10, 210, 75), TFlawCase::MinorAxisMm, 1000,
                  OpenedMinorMm(10, 45, 1000), 0.02},
        TFlawCase{"plane15FromStiff", Anisotropic(40, 100, 115), TFlawCase::MinorAxisMm, 500,
                  OpenedMinorMm(40, 15, 500), 0.02},
        TFlawCase{"planeAlongStiffAxisStaysPlane", Anisotropic(40, 30, 30), TFlawCase::MinorAxisMm, 1000, 0, 0.01},
        TFlawCase{"planeAcrossStiffAxisStaysPlane", Anisotropic(40, 30, 120), TFlawCase::MinorAxisMm, 1000, 0, 0.01},
        TFlawCase{"roundSupportStaysPlane", Anisotropic(0, 30, 75), TFlawCase::MinorAxisMm, 1000, 0, 0.01},
        // The ring's time whatever the Earth's turn: Foucault's plane swing is not its business.
        TFlawCase{"ring600s", Ringed(600, 0), TFlawCase::RingTimeSeconds, 600, 600, 10},
        TFlawCase{"ring120sAt52Deg", Ringed(120, 52), TFlawCase::RingTimeSeconds, 240, 120, 2},
        TFlawCase{"noRingKeepsTheEllipse", Ringed(0, 52), TFlawCase::MinorAxisMm, 600, 2.0, 0.01},
        // Steel: the period grows by half the rod's expansion.
        TFlawCase{"steelWire17PpmPerK", Expanding(17), TFlawCase::PeriodPpmPerK, 0, 8.5, 0.1},
        TFlawCase{"steelWire11PpmPerK", Expanding(11), TFlawCase::PeriodPpmPerK, 0, 5.5, 0.1},
        TFlawCase{"noExpansion", Expanding(0), TFlawCase::PeriodPpmPerK, 0, 0, 0.1}),
    [](const ::testing::TestParamInfo<TFlawCase>& Info) { return Info.param.Name; });

// A plane swing under the ring stays plane, and the ring takes next to nothing from its energy.
TEST(PendulumFlawTest, RingLeavesAPlaneSwingAlone) {
  TPendulumOptions O = Ringed(120, 52);
  O.EllipseMm = 0;
  const TPendulum P = Swing(O, 600);
  EXPECT_NEAR(Axes(P).MinorMm, 0, 0.01);
  EXPECT_NEAR(Axes(P).MajorMm, 200, 0.05);
}

// In the controller the rod takes the simulated hall's temperature as it drifts.
TEST(PendulumFlawTest, ControllerRodFollowsTheClimate) {
  TBobControllerOptions O;
  O.Pendulum.ExpansionPpmPerK = 17;
  TBobController Controller(O);
  const TClimate Climate(O.Seed);
  const double Reference = TPendulum(TPendulumOptions{}).Length();
  for (int K = 0; K < 3; ++K) {
    Controller.Advance(600 * TicksPerSecond);
    const double Seconds = static_cast<double>(Controller.Now()) / TicksPerSecond;
    const double Expected = Reference * (1 + 17e-6 * (Climate.TemperatureAt(Seconds) - 21.5));
    EXPECT_NEAR(Controller.Pendulum().Length(), Expected, Reference * 1e-8) << Seconds << " s";
  }
  // Without the coefficient the length ignores the temperature.
  TBobController Plain{TBobControllerOptions{}};
  Plain.Advance(600 * TicksPerSecond);
  EXPECT_EQ(Plain.Pendulum().Length(), Reference);
}

}  // namespace
