// The console's minor axis of the swing's ellipse against the simulator's truth: from a plane
// swing to a wide ellipse of either sense, free and driven, with the position sensors' default
// noise, a few dozen swings' mean lies within 0.1 mm or 5 % of the true one, whichever is more.
// The swing plane's angle in the precise rows lies on the true major axis, not beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "verdict_rig.h"

namespace {

struct TMinorCase {
  const char* Name;
  double EllipseMm;
  bool Driven;
};

void PrintTo(const TMinorCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class MinorAxis : public ::testing::TestWithParam<TMinorCase> {};

TEST_P(MinorAxis, MeanOfDozensOfSwingsIsTheTrueOne) {
  const TMinorCase& C = GetParam();
  TVerdictPendulum P;
  P.LatitudeDeg = 47;
  P.AzimuthDeg = 75;
  P.EllipseMm = C.EllipseMm;
  P.Driven = C.Driven;
  TVerdictRun Run(P);
  Run.RunHours(0.4);

  // Windows of 36 swings once the swings have settled.
  const std::vector<TTrueSwing>& S = Run.Swings;
  constexpr size_t Window = 36;
  int Windows = 0;
  for (size_t From = 80; From + Window <= S.size(); From += Window) {
    double Console = 0, Truth = 0, AngleOff = 0;
    for (size_t K = From; K < From + Window; ++K) {
      ASSERT_FALSE(std::isnan(S[K].Row.SemiMinorMm)) << K;
      Console += S[K].Row.SemiMinorMm / Window;
      Truth += S[K].Truth.SemiMinorMm / Window;
      AngleOff += std::remainder(S[K].Row.AngleDeg - S[K].Truth.AzimuthDeg, 180.0) / Window;
    }
    SCOPED_TRACE(testing::Message() << "swings " << From << ".." << From + Window);
    EXPECT_NEAR(Console, Truth, std::max(0.1, 0.05 * std::fabs(Truth)));
    EXPECT_NEAR(AngleOff, 0, 0.05);
    ++Windows;
  }
  EXPECT_GE(Windows, 5);
}

INSTANTIATE_TEST_SUITE_P(Simulated, MinorAxis,
                         ::testing::Values(TMinorCase{"plane_free", 0, false}, TMinorCase{"plane_driven", 0, true},
                                           TMinorCase{"ccw_1mm_free", 1, false}, TMinorCase{"cw_1mm_driven", -1, true},
                                           TMinorCase{"ccw_5mm_driven", 5, true}, TMinorCase{"cw_5mm_free", -5, false},
                                           TMinorCase{"ccw_15mm_free", 15, false},
                                           TMinorCase{"cw_15mm_driven", -15, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
