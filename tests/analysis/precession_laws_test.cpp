/*
 * Checks the precession laws against fixed figures. The first is Earth's turn rate. The second is
 * Foucault's rate, which the figures show as the turn rate times minus the sine of the latitude,
 * clockwise (negative) in the north. The third is Airy's rate from the ellipse's semi-axes and the
 * period, signed like the minor axis. Inputs outside a law's range give NaN.
 */
#include "analysis/precession_laws.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PrecessionLaws, EarthTurnsOnceASiderealDay) {
  // 360 degrees in a sidereal day of about 23.934 hours.
  EXPECT_NEAR(EarthTurnDegPerHour, 15.041, 0.0005);
}

struct TFoucaultCase {
  double LatitudeDeg;
  double RateDegPerHour;  // NaN: no rate
};

TEST(PrecessionLaws, FoucaultRateTurnsClockwiseInTheNorth) {
  const double NaN = std::nan("");
  const TFoucaultCase Cases[] = {
      {90, -15.04107}, {-90, 15.04107}, {0, 0},     {52, -11.85252}, {-33.9, 8.38908},
      {30, -7.52054},  {90.5, NaN},     {-91, NaN}, {NaN, NaN},      {INFINITY, NaN},
  };
  for (const TFoucaultCase& C : Cases) {
    SCOPED_TRACE(C.LatitudeDeg);
    const double Rate = FoucaultRateDegPerHour(C.LatitudeDeg);
    // NaN never compares equal, so the cases with no rate check isnan instead.
    if (std::isnan(C.RateDegPerHour))
      EXPECT_TRUE(std::isnan(Rate));
    else
      EXPECT_NEAR(Rate, C.RateDegPerHour, 1e-5);
  }
}

struct TAiryCase {
  double A_m, B_m, Period_s;
  double RateDegPerHour;
};

TEST(PrecessionLaws, AiryRateFollowsTheEllipsesSense) {
  const double NaN = std::nan("");
  // Turning the ellipse the other way only flips the sign, and a flat swing gives zero.
  const TAiryCase Cases[] = {
      // a 4 s pendulum (3.97 m) with 230 mm amplitude and a 5 mm ellipse either way
      {0.23, 0.005, 4.0, 8.845294},
      {0.23, -0.005, 4.0, -8.845294},
      {0.23, 0.0, 4.0, 0.0},
      // a 6 s pendulum, 1 m amplitude, 10 mm clockwise
      {1.0, -0.01, 6.0, -10.128803},
      {0.23, 0.005, 0.0, NaN},
      {0.23, 0.005, -4.0, NaN},
      {0.23, NaN, 4.0, NaN},
      {INFINITY, 0.005, 4.0, NaN},
  };
  for (const TAiryCase& C : Cases) {
    // The trace lists the amplitude, minor axis and period of the failing case.
    SCOPED_TRACE(testing::Message() << C.A_m << " " << C.B_m << " " << C.Period_s);
    const double Rate = AiryRateDegPerHour(C.A_m, C.B_m, C.Period_s);
    if (std::isnan(C.RateDegPerHour))
      EXPECT_TRUE(std::isnan(Rate));
    else
      EXPECT_NEAR(Rate, C.RateDegPerHour, 1e-5);
  }
}

}  // namespace
