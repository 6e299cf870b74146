// The detectors' search windows and enable flags: which passes each reports, which it reports
// missed, and the times it measures, over 30 s of a flat 230 mm swing (a centre pass every
// 2.0004 s, the first at 1.0 s; the rim coil at 150 mm is crossed 4523 ticks after a centre
// pass going out and 4523 ticks before the next one coming in).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim/bob_controller.h"
#include "sim_test_support.h"

namespace {

namespace CB = BobWire::CommandBit;
namespace SB = BobWire::StatusBit;

struct TTally {
  int Seen = 0;
  int Missed = 0;
  uint16_t LastTime = 0;
};

struct TWindowCase {
  std::string Name;
  TCommandBuilder Command;
  uint32_t SeenBit, MissedBit;
  int TimeOffset;  // of the pass time in the report
  int SeenLow, SeenHigh;
  int MissedLow, MissedHigh;
  int Time, TimeTolerance;  // expected last pass time, when seen
};

void PrintTo(const TWindowCase& C, std::ostream* Out) {
  *Out << C.Name;
}

TCommandBuilder With(uint32_t Set, uint32_t Clear = 0) {
  return UsualCommand().Set(Set).Clear(Clear);
}

std::vector<TWindowCase> WindowCases() {
  const uint32_t Rim = CB::EnableDetectorRimPass_Mag;
  const uint32_t RimSyncMag = 1u << 4, RimSyncCap = 2u << 4;
  const uint32_t Cap = CB::EnableDetectorCenterPass_Cap, Mag = CB::EnableDetectorCenterPass_Mag;
  return {
      {"CapEveryPass", With(0), SB::SeenCenter_Cap, SB::MissedCenter_Cap, 13, 15, 15, 0, 0, 20004, 10},
      {"CapDisabled", With(0, Cap), SB::SeenCenter_Cap, SB::MissedCenter_Cap, 13, 0, 0, 0, 0, 0, 0},
      // Opens after the pass: each pass outside the window is missed, the next one taken.
      {"CapOpensLate", With(0).CapWindow(21000, 23000), SB::SeenCenter_Cap, SB::MissedCenter_Cap, 13, 8, 8, 7, 7, 40008,
       15},
      // Closes before the pass: missed, then taken on the resync, every time.
      {"CapClosesEarly", With(0).CapWindow(14200, 18000), SB::SeenCenter_Cap, SB::MissedCenter_Cap, 13, 15, 15, 14, 14,
       20004, 10},
      // The magnetic defaults look for the pass one period on: every other pass.
      {"MagEveryOtherPass", With(Mag), SB::SeenCenter_Mag, SB::MissedCenter_Mag, 25, 8, 8, 0, 0, 40008, 15},
      {"MagHalfPeriod", With(Mag).MagWindow(18000, 22000), SB::SeenCenter_Mag, SB::MissedCenter_Mag, 25, 15, 15, 0, 0,
       20004, 10},
      {"MagDisabled", With(0).MagWindow(18000, 22000), SB::SeenCenter_Mag, SB::MissedCenter_Mag, 25, 0, 0, 0, 0, 0, 0},
      {"Rim1Outward", With(Rim).Rim1Window(2000, 8000), SB::SeenRim1_Mag, SB::MissedRim1_Mag, 35, 15, 15, 0, 0, 4523,
       5},
      // The crossing after the last pass comes after the 30 s.
      {"Rim2Inward", With(Rim).Rim2Window(14000, 17000), SB::SeenRim2_Mag, SB::MissedRim2_Mag, 39, 14, 14, 0, 0, 15481,
       8},
      {"Rim1Disabled", With(0).Rim1Window(2000, 8000), SB::SeenRim1_Mag, SB::MissedRim1_Mag, 35, 0, 0, 0, 0, 0, 0},
      {"Rim1NothingInWindow", With(Rim), SB::SeenRim1_Mag, SB::MissedRim1_Mag, 35, 0, 0, 15, 15, 0, 0},
      // Timed from the magnetic detector's passes, one period apart: the outward crossing
      // after the skipped pass lies 20004 + 4523 ticks on.
      {"Rim1FromMagPasses", With(Rim | RimSyncMag | Mag).Rim1Window(24000, 26000), SB::SeenRim1_Mag, SB::MissedRim1_Mag,
       35, 7, 7, 0, 0, 24527, 10},
      {"Rim1FromCapPassesWithCapOff", With(Rim | RimSyncCap, Cap).Rim1Window(2000, 8000), SB::SeenRim1_Mag,
       SB::MissedRim1_Mag, 35, 0, 0, 0, 0, 0, 0},
  };
}

class DetectorWindowTest : public ::testing::TestWithParam<TWindowCase> {};

TEST_P(DetectorWindowTest, PassesSeenAndMissedAsTheWindowSays) {
  const TWindowCase& C = GetParam();
  TBobController Controller(QuietOptions());
  TTally T;
  for (int K = 0; K < 334; ++K) {  // 30.06 s
    const TReportBytes R = Exchange(Controller, C.Command);
    T.Seen += HasBit(R, C.SeenBit);
    T.Missed += HasBit(R, C.MissedBit);
    if (HasBit(R, C.SeenBit)) T.LastTime = ReportWord(R, C.TimeOffset);
  }
  EXPECT_GE(T.Seen, C.SeenLow);
  EXPECT_LE(T.Seen, C.SeenHigh);
  EXPECT_GE(T.Missed, C.MissedLow);
  EXPECT_LE(T.Missed, C.MissedHigh);
  if (C.SeenHigh > 0) {
    EXPECT_NEAR(T.LastTime, C.Time, C.TimeTolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, DetectorWindowTest, ::testing::ValuesIn(WindowCases()),
                         [](const auto& Info) { return Info.param.Name; });

TEST(DetectorWindowTest, EachPassReportedOnceWithTheHalfSwingTurning) {
  TBobController Controller(QuietOptions());
  const TCommandBuilder Command = UsualCommand();
  int Passes = 0;
  bool Half = false;
  for (int K = 0; K < 334; ++K) {
    const TReportBytes R = Exchange(Controller, Command);
    if (HasBit(R, SB::SeenCenter_Cap)) {
      ++Passes;
      EXPECT_NE(HasBit(R, SB::HalfSwing), Half) << "turns at each pass";
      EXPECT_LT(ReportWord(R, 49), LockstepTicks) << "position counter starts again at the pass";
      Half = HasBit(R, SB::HalfSwing);
    } else {
      EXPECT_EQ(HasBit(R, SB::HalfSwing), Half) << K;
    }
  }
  EXPECT_EQ(Passes, 15);
}

}  // namespace
