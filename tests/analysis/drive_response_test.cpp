// The damping time and the drive's gain from the amplitude's response to the current, on a small
// amplitude-controlled pendulum: each swing the amplitude moves by (-A / tau + g I) T, the
// control picks the maximal current while the measured amplitude (to the rim's resolution, with
// noise) lies below the set-point. Started below it, the climb at one current tells tau and g
// apart; held at it, the current switches from swing to swing and nothing is fitted.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/drive_response.h"

namespace {

constexpr double Tau = 10800, Gain = 4.3e-5;  // s; mm/s per step
constexpr double MaxCurrent = 800, MinCurrent = 200, SetPointMm = 230, PeriodS = 4;

// Hours of swings from StartMm under the bang-bang control, the amplitude read to 0.04 mm with
// noise of 0.02 mm; Force: the maximal current throughout.
std::vector<TDriveSwing> Swings(double StartMm, double Hours, bool Force = false) {
  std::mt19937 Random(7);
  std::normal_distribution<double> Noise(0, 0.02);
  std::vector<TDriveSwing> S;
  double A = StartMm;
  for (double T = 0; T < Hours * 3600; T += PeriodS) {
    const double Measured = std::round((A + Noise(Random)) / 0.04) * 0.04;
    const bool Maximal = Force || Measured < SetPointMm;
    S.push_back({T, Measured, Maximal ? 1 : -1});
    A += (-A / Tau + Gain * (Maximal ? MaxCurrent : MinCurrent)) * PeriodS;
  }
  return S;
}

TEST(DriveResponse, TheClimbAtOneCurrentTellsTheDampingFromTheGain) {
  // From 180 mm the maximal current climbs for an hour; from 260 mm the minimal one falls.
  for (const double Start : {180.0, 260.0}) {
    SCOPED_TRACE(Start);
    const TDriveResponse R = FitDriveResponse(Swings(Start, 3), MaxCurrent, MinCurrent);
    ASSERT_TRUE(R.Known()) << R.Reason;
    EXPECT_GE(R.Runs, MinResponseRuns);
    EXPECT_NEAR(R.DampingTimeS, Tau, 3 * R.DampingTimeStdErrS + 0.05 * Tau);
    EXPECT_LT(R.DampingTimeStdErrS, 0.2 * Tau);
    EXPECT_NEAR(R.GainMmPerSPerStep, Gain, 3 * R.GainStdErr + 0.05 * Gain);
  }
}

TEST(DriveResponse, WithoutAClimbOrWithAnUnknownCurrentNothingIsFitted) {
  const struct {
    const char* Name;
    std::vector<TDriveSwing> Swings;
    double Max, Min;
    const char* Reason;
  } Cases[] = {
      // Held at the set-point the control dithers: no stretch at one current.
      {"held", Swings(SetPointMm, 3), MaxCurrent, MinCurrent, "the amplitude control never held one current"},
      // The maximal current forced at the amplitude it holds: the damping and the gain are one figure.
      {"forced", Swings(Gain * MaxCurrent * Tau, 3, true), MaxCurrent, MinCurrent,
       "do not tell the damping from the drive"},
      {"no currents", Swings(180, 3), 0, 0, "the maximal current is not above"},
      {"no swings", {}, MaxCurrent, MinCurrent, "the amplitude control never held one current"},
  };
  for (const auto& C : Cases) {
    const TDriveResponse R = FitDriveResponse(C.Swings, C.Max, C.Min);
    EXPECT_FALSE(R.Known()) << C.Name;
    EXPECT_NE(R.Reason.find(C.Reason), std::string::npos) << C.Name << ": " << R.Reason;
    EXPECT_TRUE(std::isnan(R.DampingTimeS)) << C.Name;
  }
}

}  // namespace
