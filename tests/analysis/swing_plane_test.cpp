/*
 * Checks the swing plane's unwrapping. A plane's angle is known only modulo a half turn, so each
 * new angle is moved by whole multiples of 180 degrees to lie nearest the previous one. Both the
 * free function and the stateful unwrapper are tested.
 */
#include "analysis/swing_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TUnwrapCase {
  double Previous, Angle, Unwrapped;
};

TEST(SwingPlane, UnwrapsToTheNearestHalfTurn) {
  // {-400, 89, -451}: 89 - 3 * 180 = -451 lies 51 from -400, while -271 would lie 129 away.
  const TUnwrapCase Cases[] = {
      {0, 10, 10},      {85, -85, 95},       {-85, 85, -95}, {170, -5, 175},        {360, 5, 365},
      {-400, 89, -451}, {89.9, -89.9, 90.1}, {0, 180, 0},    {1000.5, 0.5, 1080.5},
  };
  for (const TUnwrapCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Previous << " " << C.Angle);
    EXPECT_NEAR(UnwrapSwingPlane(C.Previous, C.Angle), C.Unwrapped, 1e-9);
  }
}

TEST(SwingPlane, SequenceTurningThroughSeveralHalfTurnsStaysContinuous) {
  // The plane turns clockwise by 7 degrees a swing; the angles come wrapped into -90..90.
  TSwingPlaneUnwrapper Unwrapper;
  const double Start = 80;
  for (int I = 0; I < 200; ++I) {
    const double True = Start - 7.0 * I;
    // std::remainder wraps into -90..90, so at swing 30 the true -130 arrives as 50; steps of 7
    // degrees, well under 90, let the unwrapper tell which way the plane moved.
    const double Wrapped = std::remainder(True, 180.0);
    ASSERT_NEAR(Unwrapper.Unwrap(Wrapped), True, 1e-9) << "swing " << I;
  }
}

TEST(SwingPlane, NonFiniteAnglesAreRefusedAndLeaveTheStateAlone) {
  TSwingPlaneUnwrapper Unwrapper;
  EXPECT_TRUE(std::isnan(Unwrapper.Unwrap(std::nan(""))));
  EXPECT_FALSE(Unwrapper.Started());
  EXPECT_EQ(Unwrapper.Unwrap(88), 88);
  EXPECT_TRUE(std::isnan(Unwrapper.Unwrap(INFINITY)));
  // The infinity left the state at 88, so -88 + 180 = 92 is the nearest.
  EXPECT_EQ(Unwrapper.Unwrap(-88), 92);
  Unwrapper.Reset();
  EXPECT_EQ(Unwrapper.Unwrap(-88), -88);
}

}  // namespace
