// The twin's runner against the pendulum it steps: each swing's sample is the pendulum's true
// orbit at the end of its period, the plane's angle continued through the half turns; the drive's
// settings reach the controller with every command and hold the amplitude.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "sim/pendulum_orbit.h"
#include "sim/twin_run.h"
#include "support/twin_drive.h"

namespace {

// The runner's pendulum left to itself: an anisotropic support, a swing plane starting just
// counter-clockwise of East, which the Earth turns clockwise through 0 within minutes.
TTwinRunOptions FreeSwing(double Hours) {
  TTwinRunOptions R;
  TPendulumOptions& P = R.Controller.Pendulum;
  P.PeriodSeconds = 3.3;
  P.LatitudeDeg = 52;
  P.AzimuthDeg = 1;
  P.AnisotropyPpm = 12;
  P.AnisotropyAzimuthDeg = 75;
  R.Hours = Hours;
  return R;
}

TEST(TwinRun, EachSwingIsThePendulumsTrueOrbitAtTheEndOfItsPeriod) {
  const TTwinRunOptions Run = FreeSwing(0.25);
  const std::vector<TTwinSample> Samples = RunTwin(Run);
  const double T = Run.Controller.Pendulum.PeriodSeconds;
  ASSERT_EQ(Samples.size(), static_cast<size_t>(std::floor(0.25 * 3600 / T)));

  // The same pendulum stepped alone, 5 ms at a time up to the end of each period.
  TPendulum Alone(Run.Controller.Pendulum);
  double Previous = Run.Controller.Pendulum.AzimuthDeg;
  for (size_t K = 0; K < Samples.size(); ++K) {
    const double End = static_cast<double>(K + 1) * T;
    while (Alone.Time() < End - 1e-9) Alone.Step(std::min(0.005, End - Alone.Time()));
    const TPendulumOrbit Orbit = OrbitOf(Alone);
    const double Angle = Orbit.AzimuthDeg + 180 * std::round((Previous - Orbit.AzimuthDeg) / 180);
    Previous = Angle;
    SCOPED_TRACE(K);
    EXPECT_NEAR(Samples[K].TimeS, End, 1e-6);
    EXPECT_NEAR(Samples[K].AngleDeg, Angle, 1e-3);
    EXPECT_NEAR(Samples[K].MinorAxisMm, Orbit.SemiMinorMm, 1e-3);
    EXPECT_NEAR(Samples[K].SemiMajorMm, Orbit.SemiMajorMm, 1e-3);
    if (::testing::Test::HasFailure()) break;
  }
  // The plane turned clockwise through East without a jump: the angle runs on below 0.
  EXPECT_LT(Samples.back().AngleDeg, -1.5);
  for (size_t K = 1; K < Samples.size(); ++K) ASSERT_LT(std::fabs(Samples[K].AngleDeg - Samples[K - 1].AngleDeg), 1);

  const std::vector<TSwingRow> Rows = TwinSwingRows(Samples, T, 1767225600000);
  ASSERT_EQ(Rows.size(), Samples.size());
  EXPECT_EQ(Rows.back().RealTimeMs, 1767225600000 + std::llround(Samples.back().TimeS * 1000));
  EXPECT_NEAR(Rows.back().AngleDeg, Samples.back().AngleDeg + 180, 1e-9) << "the row's angle is in [0, 180)";
  EXPECT_EQ(Rows.back().PeriodS, T);
  EXPECT_EQ(Rows.back().SemiMinorMm, Samples.back().MinorAxisMm);
}

TEST(TwinRun, TheDrivesSettingsReachTheControllerAndHoldTheAmplitude) {
  TTwinRunOptions Driven = FreeSwing(0.25);
  Driven.Drive = TwinTestDrive(3.3, 230);
  std::vector<double> Progress;
  Driven.Progress = [&Progress](double Done) { Progress.push_back(Done); };
  const std::vector<TTwinSample> Held = RunTwin(Driven);
  const std::vector<TTwinSample> Free = RunTwin(FreeSwing(0.25));
  ASSERT_FALSE(Held.empty());
  ASSERT_EQ(Free.size(), Held.size());
  // Without the drive the swing loses 8 % in a quarter of an hour of its 3 h damping; with it,
  // the amplitude control holds the set-point.
  EXPECT_NEAR(Free.back().SemiMajorMm, 230 * std::exp(-0.25 / 3), 1);
  EXPECT_NEAR(Held.back().SemiMajorMm, 230, 4);

  ASSERT_GE(Progress.size(), 10u);
  EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
  EXPECT_GT(Progress.front(), 0);
  EXPECT_EQ(Progress.back(), 1.0);
}

}  // namespace
