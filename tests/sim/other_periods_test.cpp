// Pendulums of other periods on controllers of other ticks: the bare controller, commanded every
// 90 ms with the demo set made for its period and tick (drive synchronised by the magnetic centre
// pass, rims by it, amplitude by the rim), detects every centre and rim pass, holds the amplitude
// at the set-point with its default drive strength, and counts pass times and the capacitive
// pulse's width in its own ticks: the period they give is the pendulum's.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "console/demo_parameter_text.h"
#include "processing/demo_parameters.h"
#include "sim/bob_controller.h"
#include "sim/pendulum_orbit.h"
#include "sim_test_support.h"

namespace {

namespace CB = BobWire::CommandBit;
namespace SB = BobWire::StatusBit;

struct TPeriodCase {
  const char* Name;
  double PeriodS;
  int TickMicroseconds;
};

void PrintTo(const TPeriodCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// The command a console sends with the demo set's lines, the rim target for the period.
TCommandBuilder DemoCommand(const std::vector<int>& L, double PeriodTicks) {
  const auto Line = [&L](int N) { return static_cast<uint16_t>(L.at(N - 1)); };
  const auto Mode = [&L](int N) { return static_cast<uint32_t>(L.at(N - 1)); };
  const uint32_t Word = Mode(1) << CB::DriveSyncModeShift | Mode(12) << CB::RimSyncModeShift |
                        Mode(17) << CB::AmplitudeControlModeShift | (L.at(5) ? CB::EnableDetectorCenterPass_Mag : 0) |
                        (L.at(6) ? CB::EnableDetectorCenterPass_Cap : 0) |
                        (Mode(12) != 0 ? CB::EnableDetectorRimPass_Mag : 0) | CB::EnableDrive;
  const double Target = PeriodTicks * std::asin(static_cast<double>(Line(19)) / Line(18)) / (2 * Pi);
  TCommandBuilder C;
  C.Command(Word)
      .MagWindow(Line(8), Line(9))
      .CapWindow(Line(10), Line(11))
      .Rim1Window(Line(13), Line(14))
      .Rim2Window(Line(15), Line(16))
      .Target(static_cast<uint16_t>(std::nearbyint(Target)))
      .DriveWindow(Line(2) - Line(3) / 2, Line(2) + Line(3) / 2)
      .Currents(Line(5), Line(4))
      .FrequencyWord(4992905)
      .Dividers(Line(24), Line(25));
  return C;
}

// The demo set's lines as numbers: flags 1 or 0, reals cut to whole numbers (not used here).
std::vector<int> DemoLines(double PeriodS, int Tick) {
  std::string Text, Error;
  EXPECT_TRUE(DemoParameterLines(DemoParameterText, PeriodS, Tick, Text, Error)) << Error;
  std::vector<int> Lines;
  size_t Begin = 0;
  while (Begin < Text.size()) {
    const size_t End = Text.find('\n', Begin);
    const std::string Line = Text.substr(Begin, End - Begin);
    Lines.push_back(Line == "TRUE" ? 1 : Line == "FALSE" ? 0 : std::atoi(Line.c_str()));
    Begin = End == std::string::npos ? Text.size() : End + 1;
  }
  return Lines;
}

class OtherPeriods : public ::testing::TestWithParam<TPeriodCase> {};

TEST_P(OtherPeriods, DemoSetKeepsEveryPassAndTheAmplitude) {
  const TPeriodCase& C = GetParam();
  const std::vector<int> L = DemoLines(C.PeriodS, C.TickMicroseconds);
  ASSERT_EQ(L.size(), 27u);
  TBobControllerOptions O;
  O.TickMicroseconds = C.TickMicroseconds;
  O.Pendulum.PeriodSeconds = C.PeriodS;
  O.Pendulum.AmplitudeMm = 226;  // a little below the set-point: the drive must lift it
  // 5 ms steps at 4 s, in proportion to the period, as the console's simulator takes them.
  O.StepTicks = static_cast<int>(TicksOf(0.005 * C.PeriodS / 4, C.TickMicroseconds));
  TBobController Controller(O);
  const double PeriodTicks = C.PeriodS * 1e6 / C.TickMicroseconds;
  const TCommandBuilder Command = DemoCommand(L, PeriodTicks);
  const int64_t Exchange90ms = LockstepTicksOf(C.TickMicroseconds);

  // Ten minutes of swinging; the detectors lock within the first swings.
  const double Seconds = 600, SettleS = 3 * C.PeriodS;
  int Mag = 0, Cap = 0, Rim1 = 0, Rim2 = 0, Misses = 0;
  std::vector<double> HalfSwingsS;
  double LowMm = 1e9, HighMm = 0;
  uint16_t CapWidth = 0;
  while (Controller.NowSeconds() < Seconds) {
    const TReportBytes R = Exchange(Controller, Command, Exchange90ms);
    if (Controller.NowSeconds() < SettleS) continue;
    Mag += HasBit(R, SB::SeenCenter_Mag);
    Cap += HasBit(R, SB::SeenCenter_Cap);
    Rim1 += HasBit(R, SB::SeenRim1_Mag);
    Rim2 += HasBit(R, SB::SeenRim2_Mag);
    Misses += HasBit(R, SB::MissedCenter_Mag) + HasBit(R, SB::MissedCenter_Cap) + HasBit(R, SB::MissedRim1_Mag) +
              HasBit(R, SB::MissedRim2_Mag);
    if (HasBit(R, SB::SeenCenter_Cap)) CapWidth = ReportWord(R, BobWire::ReportOffset::WidthCenter_Cap);
    if (HasBit(R, SB::SeenCenter_Mag))
      HalfSwingsS.push_back(ReportWord(R, BobWire::ReportOffset::TPassCenter_Mag) * C.TickMicroseconds / 1e6);
    if (Controller.NowSeconds() > Seconds / 2) {
      const double A = OrbitOf(Controller.Pendulum()).SemiMajorMm;
      LowMm = std::min(LowMm, A);
      HighMm = std::max(HighMm, A);
    }
  }
  const int Passes = static_cast<int>(2 * (Seconds - SettleS) / C.PeriodS);
  EXPECT_EQ(Misses, 0);
  for (const int Seen : {Mag, Cap, Rim1, Rim2}) EXPECT_NEAR(Seen, Passes, 1);
  // The amplitude held within a few mm of the set-point over the second five minutes.
  EXPECT_GT(LowMm, 227);
  EXPECT_LT(HighMm, 233);
  // The capacitive pulse's width in the controller's ticks: the demo's target width (line 21).
  EXPECT_NEAR(CapWidth, L[20], 1 + 0.05 * L[20]);
  // The pass times' period: the small-swing period, longer by (A / L)^2 / 16 at 230 mm.
  ASSERT_GT(HalfSwingsS.size(), 10u);
  double Sum = 0;
  for (const double S : HalfSwingsS) Sum += S;
  const double Measured = 2 * Sum / static_cast<double>(HalfSwingsS.size());
  const double LengthMm = 9806.65 * std::pow(C.PeriodS / (2 * Pi), 2);
  const double Expected = C.PeriodS * (1 + std::pow(230 / LengthMm, 2) / 16);
  EXPECT_NEAR(Measured, Expected, 1e-4 * C.PeriodS);
}

INSTANTIATE_TEST_SUITE_P(Sim, OtherPeriods,
                         ::testing::Values(TPeriodCase{"P2_5s_100us", 2.5, 100}, TPeriodCase{"P4s_100us", 4, 100},
                                           TPeriodCase{"P8s_200us", 8, 200}, TPeriodCase{"P12s_100us", 12, 100},
                                           TPeriodCase{"P16s_200us", 16, 200}, TPeriodCase{"P16s_400us", 16, 400},
                                           TPeriodCase{"P2_5s_400us", 2.5, 400}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
