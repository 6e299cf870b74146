// The drive: pulses only inside the drive window after their reference event, with the work
// a push of the commanded current does on the bob; and the amplitude control holding its target.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "sim/bob_controller.h"
#include "sim_test_support.h"

namespace {

namespace CB = BobWire::CommandBit;
namespace SB = BobWire::StatusBit;

constexpr double Omega = std::numbers::pi / 2;  // rad/s of the 4 s swing
constexpr double AccelPerCurrent = 3.36e-5;     // m/s^2 of the drive per current step

struct TPulse {
  int64_t Start = 0;     // tick of the first step that gained energy, after the last centre pass
  int64_t Ticks = 0;     // ticks of the steps that gained energy
  double Gain = 0;       // J/kg
  double Amplitude = 0;  // m, before the pulse
};

struct TDriveCase {
  std::string Name;
  TCommandBuilder Command;
  uint32_t FirstBits;  // requests of the first command only
  double Current;      // the current the pulses must use; 0: no pulses
  bool FromRim;        // the reference is the outward crossing of the 150 mm rim coil, else the centre pass
  int64_t Tolerance;   // of the pulse start, ticks
};

void PrintTo(const TDriveCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// Lets the undamped pendulum swing 20 s in steps of 1 ms and collects the pulses.
std::vector<TPulse> Pulses(const TDriveCase& C) {
  TBobController Controller(QuietOptions(0));
  Exchange(Controller, TCommandBuilder(C.Command).Set(C.FirstBits), 0);
  std::vector<TPulse> Found;
  bool InPulse = false;
  for (int K = 0; K < 20000; ++K) {
    const double Before = Controller.Pendulum().Energy();
    const int64_t T0 = Controller.Now();
    Controller.Advance(10);
    const double Gain = Controller.Pendulum().Energy() - Before;
    if (Gain > 1e-9) {
      if (!InPulse) {
        TPulse P;
        P.Start = T0 - Controller.LastCenterPass();
        P.Amplitude = std::sqrt(2 * Before) / Omega;
        Found.push_back(P);
      }
      Found.back().Ticks += 10;
      Found.back().Gain += Gain;
    } else {
      EXPECT_LT(Gain, 1e-12) << "energy out of nothing at tick " << T0;
    }
    InPulse = Gain > 1e-9;
  }
  return Found;
}

TCommandBuilder Drive(uint32_t Mode, uint32_t Bits) {
  return UsualCommand().Command(Mode | Bits | CB::EnableDrive | CB::EnableDetectorCenterPass_Cap);
}

std::vector<TDriveCase> DriveCases() {
  const uint32_t Max = CB::ForceMaximalDriveCurrent, Min = CB::ForceMinimalDriveCurrent;
  return {
      {"CapSyncMaximal", Drive(2, Max), 0, 800, false, 0},
      {"CapSyncMinimal", Drive(2, Min), 0, 200, false, 0},
      {"MaximalWinsOverMinimal", Drive(2, Max | Min), 0, 800, false, 0},
      {"MiddleWithoutControl", Drive(2, 0), 0, 500, false, 0},
      {"LongLateWindow", Drive(2, Max).DriveWindow(2000, 2400), 0, 800, false, 0},
      {"MagSync", Drive(1, Max | CB::EnableDetectorCenterPass_Mag).MagWindow(18000, 22000), 0, 800, false, 0},
      {"MagSyncWithMagOff", Drive(1, Max), 0, 0, false, 0},
      // Timed from the rim-1 pass, the outward crossing of the coil.
      {"CharronRing", Drive(0, Max | CB::EnableDetectorRimPass_Mag).Rim1Window(2000, 8000).DriveWindow(100, 140), 0,
       800, true, 2},
      // The DDS clock lined up with a centre pass by a resync, drifting 4 ticks a half swing.
      {"Resonance", Drive(3, Max), CB::ForceResync, 800, false, 45},
      {"DriveOff", Drive(2, Max).Clear(CB::EnableDrive), 0, 0, false, 0},
      {"EmptyWindow", Drive(2, Max).DriveWindow(670, 630), 0, 0, false, 0},
  };
}

class DriveWindowTest : public ::testing::TestWithParam<TDriveCase> {};

TEST_P(DriveWindowTest, PushesOnlyInItsWindowWithItsCurrent) {
  const TDriveCase& C = GetParam();
  const std::vector<TPulse> Found = Pulses(C);
  if (C.Current == 0) {
    EXPECT_TRUE(Found.empty());
    return;
  }
  const uint16_t Start = BobWire::GetWord(C.Command.Bytes.data(), 22);
  const uint16_t Stop = BobWire::GetWord(C.Command.Bytes.data(), 24);
  const double Accel = AccelPerCurrent * C.Current;
  ASSERT_GE(Found.size(), 9u) << "a pulse each half swing";
  for (const TPulse& P : Found) {
    // A swing A sin(w t) crosses the coil radius R at asin(R / A) / w after the centre.
    const double Reference = C.FromRim ? std::asin(0.150 / P.Amplitude) / Omega * 1e4 : 0;
    // The step holding the window's start begins up to one step before it.
    const double WindowStart = Reference + Start;
    EXPECT_GE(P.Start, WindowStart - 10 - C.Tolerance);
    EXPECT_LE(P.Start, WindowStart + C.Tolerance);
    EXPECT_NEAR(P.Ticks, Stop - Start, 10);
    // Work of the outward push: Accel x the distance gone outward in the window,
    // A (sin w t2 - sin w t1) for a swing A sin w t.
    const double T1 = WindowStart / 1e4, T2 = (Reference + Stop) / 1e4;
    const double Expected = Accel * P.Amplitude * (std::sin(Omega * T2) - std::sin(Omega * T1));
    EXPECT_NEAR(P.Gain, Expected, 0.03 * Expected) << "pulse at " << P.Start;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DriveWindowTest, ::testing::ValuesIn(DriveCases()),
                         [](const auto& Info) { return Info.param.Name; });

TEST(DriveCurrentTest, ReportsWhichCurrentItUses) {
  struct TCase {
    uint32_t Bits;
    bool Maximal, Minimal;
  };
  const TCase Cases[] = {{CB::EnableDrive | CB::ForceMaximalDriveCurrent, true, false},
                         {CB::EnableDrive | CB::ForceMinimalDriveCurrent, false, true},
                         {CB::EnableDrive, false, false},
                         {CB::ForceMaximalDriveCurrent, false, false}};
  for (const TCase& C : Cases) {
    TBobController Controller(QuietOptions());
    const TReportBytes R = Exchange(Controller, UsualCommand().Set(C.Bits));
    EXPECT_EQ(HasBit(R, SB::UseMaximalDriveCurrent), C.Maximal) << std::hex << C.Bits;
    EXPECT_EQ(HasBit(R, SB::UseMinimalDriveCurrent), C.Minimal) << std::hex << C.Bits;
  }
}

// Amplitude control: started at 200 mm against a 230 mm target, with damping 18 times stronger
// than the hall's and the drive as much stronger, so that ten minutes tell.
struct TControlCase {
  std::string Name;
  uint32_t Mode;
  uint16_t Target;
  int TimeOffset;      // of the controlled quantity in the report
  double TargetValue;  // and the value it must settle at
  double Tolerance;
};

void PrintTo(const TControlCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class AmplitudeControlTest : public ::testing::TestWithParam<TControlCase> {};

TEST_P(AmplitudeControlTest, HoldsTheTarget) {
  const TControlCase& C = GetParam();
  TBobControllerOptions O = QuietOptions(600);
  O.DriveAccelPerCurrent = 3.36e-5 * 18;
  O.Pendulum.AmplitudeMm = 200;
  TBobController Controller(O);
  const TCommandBuilder Command = UsualCommand()
                                      .Set(CB::EnableDrive | CB::EnableDetectorRimPass_Mag | (C.Mode << 8))
                                      .Rim1Window(2000, 8000)
                                      .Target(C.Target);
  double Sum = 0;
  int Count = 0, Maximal = 0, Minimal = 0;
  for (int K = 0; K < 6667; ++K) {  // ten minutes
    const TReportBytes R = Exchange(Controller, Command);
    if (K < 6000) continue;
    Maximal += HasBit(R, SB::UseMaximalDriveCurrent);
    Minimal += HasBit(R, SB::UseMinimalDriveCurrent);
    if (HasBit(R, C.Mode == 1 ? SB::SeenRim1_Mag : SB::SeenCenter_Cap)) Sum += ReportWord(R, C.TimeOffset), ++Count;
  }
  ASSERT_GT(Count, 20);
  EXPECT_NEAR(Sum / Count, C.TargetValue, C.Tolerance);
  EXPECT_GT(Maximal, 0);
  EXPECT_GT(Minimal, 0);
  const double AmplitudeMm = std::sqrt(2 * Controller.Pendulum().Energy()) / Omega * 1000;
  EXPECT_NEAR(AmplitudeMm, 230, 5);
}

// Rim-1 target 4523 ticks: asin(150 / 230) of the 40000-tick period. Pulse width target 35
// ticks: the capacitive pulse is 35 ticks wide at the speed of a 230 mm swing and rounds to 35
// up to 35.5, i.e. down to 227 mm.
INSTANTIATE_TEST_SUITE_P(Modes, AmplitudeControlTest,
                         ::testing::Values(TControlCase{"RimMag", 1, 4523, 35, 4523, 10},
                                           TControlCase{"CenterCap", 2, 35, 17, 35.5, 0.5}),
                         [](const auto& Info) { return Info.param.Name; });

}  // namespace
