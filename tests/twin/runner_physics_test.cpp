// The twin's runner and verdict against the controller and its pendulum driven without them: the
// demo set's command built field by field, exchanged every 90 ms as the console does, the true
// orbit taken after the exchange that ends each period. An anisotropic support at 52 degrees north
// stalls the plane; the runner must see the same stall, where and when, and the same ellipse.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/swing_plane.h"
#include "sim/pendulum_orbit.h"
#include "sim/sim_test_support.h"
#include "twin_rig.h"

namespace {

// 20 ppm stiffer along 120 degrees, the plane starting at 160 degrees, in the quarter
// counter-clockwise of the stiff axis where the opening ellipse's precession soon cancels the
// Earth's.
const TTruePendulum Anisotropic{.LatitudeDeg = 52, .AnisotropyPpm = 20, .StiffAxisDeg = 120, .AzimuthDeg = 160};
constexpr double Hours = 2.5;

// The demo set's command, field by field as the console lays it out.
TCommandBuilder DemoCommand(const TControllerSettings& D) {
  namespace Bit = BobWire::CommandBit;
  TCommandBuilder C;
  C.Command(1u | 1u << 4 | 1u << 8 | Bit::EnableDetectorCenterPass_Mag | Bit::EnableDetectorCenterPass_Cap |
            Bit::EnableDetectorRimPass_Mag | Bit::EnableDrive)
      .MagWindow(D.TStartLookForCenter_Mag, D.TMissedCenter_Mag)
      .CapWindow(D.TStartLookForCenter_Cap, D.TMissedCenter_Cap)
      .Rim1Window(D.TStartLookForRim1_Mag, D.TMissedRim1_Mag)
      .Rim2Window(D.TStartLookForRim2_Mag, D.TMissedRim2_Mag)
      .Target(D.SetPoint_Amplitude_Ticks)
      .DriveWindow(D.TDrive_Start, D.TDrive_Stop)
      .Currents(D.Drive_MinimalCurrent, D.Drive_MaximalCurrent)
      .FrequencyWord(D.DDS_FrequencyWord)
      .Dividers(D.Divider_T5, D.Divider_Final);
  return C;
}

std::vector<TTwinSample> WithoutTheRunner(const TTwinRunOptions& Run) {
  TBobControllerOptions O = Run.Controller;
  O.StepTicks = 50;
  TBobController Bob(O);
  const TCommandBuilder Command = DemoCommand(Run.Drive);
  const double Period = O.Pendulum.PeriodSeconds;
  TSwingPlaneUnwrapper Plane;
  std::vector<TTwinSample> Samples;
  int Swing = 1;
  while (Bob.Pendulum().Time() < Run.Hours * 3600) {
    Exchange(Bob, Command);
    if (Bob.Pendulum().Time() < Swing * Period) continue;
    const TPendulumOrbit Orbit = OrbitOf(Bob.Pendulum());
    Samples.push_back({Bob.Pendulum().Time(), Plane.Unwrap(Orbit.AzimuthDeg), Orbit.SemiMinorMm, Orbit.SemiMajorMm});
    ++Swing;
  }
  return Samples;
}

TEST(TwinRunner, SeesTheStallOfTheControllerAndPendulumAlone) {
  const TTwinRunOptions Run = RealRun(Anisotropic, Hours);
  const std::vector<TTwinSample> Runner = RunTwin(Run);
  const std::vector<TTwinSample> Alone = WithoutTheRunner(Run);
  ASSERT_NEAR(static_cast<double>(Runner.size()), static_cast<double>(Alone.size()), 1);

  // Swing by swing: the same plane and ellipse (the pendulum's own sample lags by up to one
  // exchange, 90 ms).
  for (size_t K = 0; K < std::min(Runner.size(), Alone.size()); K += 25) {
    SCOPED_TRACE(K);
    ASSERT_NEAR(Runner[K].TimeS, Alone[K].TimeS, 0.1);
    ASSERT_NEAR(Runner[K].AngleDeg, Alone[K].AngleDeg, 0.05);
    ASSERT_NEAR(Runner[K].MinorAxisMm, Alone[K].MinorAxisMm, 0.1);
  }

  const double T = Run.Controller.Pendulum.PeriodSeconds;
  const TTwinVerdict Seen = JudgeTwinRun(Runner, T, Anisotropic.LatitudeDeg);
  const TTwinVerdict Truth = JudgeTwinRun(Alone, T, Anisotropic.LatitudeDeg);
  std::printf("[ runner ] %s\n[ alone  ] %s\n", VerdictText(Seen).c_str(), VerdictText(Truth).c_str());
  ASSERT_TRUE(Truth.Stalled());
  ASSERT_TRUE(Seen.Stalled());
  EXPECT_NEAR(Seen.Stalls.front().AzimuthDeg, Truth.Stalls.front().AzimuthDeg, 0.5);
  EXPECT_NEAR(Seen.Stalls.front().FromS, Truth.Stalls.front().FromS, 60);
  EXPECT_NEAR(Seen.MaxMinorAxisMm, Truth.MaxMinorAxisMm, 0.1);
  EXPECT_NEAR(Seen.MeanRateDegPerHour, Truth.MeanRateDegPerHour, 0.1);
  // The plane stands where the ellipse's precession cancels Foucault's rate: in the quarter
  // counter-clockwise of the stiff axis, the minor axis counter-clockwise.
  const double Stood = Seen.Stalls.front().AzimuthDeg;
  EXPECT_TRUE(Stood > 120 && Stood < 165) << Stood;
  EXPECT_GT(Runner.back().MinorAxisMm, 5);
}

}  // namespace
