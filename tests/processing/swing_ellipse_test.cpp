// The swing's ellipse from every position reading of the swing: a bob on a known ellipse, read
// every 90 ms as the console reads it, gives its minor-to-major ratio with the sense of its
// circulation and the orientation of its major axis, whatever the phase the readings fall on;
// missed reports leave their pairs out, and a swing twice as long (a missed centre pass) is
// refused without spoiling the cadence.

#include "processing/swing_ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

namespace {

constexpr double Period = 4.0;
constexpr double Interval = 0.09;

struct TOrbit {
  double A = 0.23, B = 0;  // normalised units
  double AxisDeg = 0;
  double X(double T) const { return At(T, 0); }
  double Y(double T) const { return At(T, 1); }
  // The bob at time T: the centre pass at T = 0, counter-clockwise for B > 0.
  double At(double T, int Axis) const {
    const double Phase = 2 * std::numbers::pi * T / Period;
    const double U = A * std::sin(Phase), V = -B * std::cos(Phase);
    const double C = std::cos(AxisDeg * std::numbers::pi / 180), S = std::sin(AxisDeg * std::numbers::pi / 180);
    return Axis == 0 ? U * C - V * S : U * S + V * C;
  }
};

// Readings every 90 ms for Swings swings, the swing ended at the first reading past each
// period's end; reports whose number is in Missed are not read. The last swing's results.
struct TRun {
  double Ratio = NAN, AngleDeg = NAN;
  int Refused = 0;
};
TRun Read(const TOrbit& O, int Swings, const std::set<int>& Missed = {}, int LongSwing = -1) {
  TSwingEllipse E;
  TRun R;
  int Ended = 0;
  uint8_t Number = 0;
  for (int K = 0; Ended < Swings; ++K, ++Number) {
    const double T = 0.013 + K * Interval;
    if (!Missed.contains(K)) E.Reading(O.X(T), O.Y(T), Number);
    const int Passes = static_cast<int>(std::floor(T / Period));
    const int PrevPasses = static_cast<int>(std::floor((T - Interval) / Period));
    if (Passes != PrevPasses && Passes != LongSwing) {
      const double Ratio = E.FinishSwing();
      if (std::isnan(Ratio)) ++R.Refused;
      R.Ratio = Ratio;
      R.AngleDeg = E.LastAngleDeg(O.AxisDeg + 1);
      ++Ended;
    }
  }
  return R;
}

TEST(SwingEllipse, RatioSenseAndAxisOfTheOrbit) {
  const struct {
    const char* Name;
    double B;
    double AxisDeg;
  } Cases[] = {{"plane", 0, 20},
               {"counter-clockwise", 0.004, 37},
               {"clockwise", -0.004, 37},
               {"wide clockwise", -0.03, 130},
               {"across north", 0.002, 90}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOrbit O;
    O.B = C.B;
    O.AxisDeg = C.AxisDeg;
    for (int Swings : {3, 7, 12}) {
      const TRun R = Read(O, Swings);
      // The phase step is known from the cadence to a share of a reading. A swing's readings
      // cover a whole turn only to within a step, which leaves the axis of a wide ellipse a
      // fiftieth of a degree off on one swing (its sign follows the readings' phase).
      EXPECT_NEAR(R.Ratio, C.B / O.A, 0.01 * std::fabs(C.B / O.A) + 1e-6) << Swings;
      EXPECT_NEAR(R.AngleDeg, C.AxisDeg, 0.03) << Swings;
    }
  }
}

TEST(SwingEllipse, MissedReportsAndSwingsAreLeftOut) {
  TOrbit O;
  O.B = 0.005;
  O.AxisDeg = 60;
  // Two reports lost in the last swing: their pairs are left out, their intervals counted.
  const TRun Lost = Read(O, 6, {5 * 45 + 3, 5 * 45 + 20});
  EXPECT_NEAR(Lost.Ratio, O.B / O.A, 0.02 * O.B / O.A);
  // The first swing's readings are only part of a swing: refused.
  EXPECT_EQ(Read(O, 1).Refused, 1);
  // A swing of two periods (its centre pass missed) is refused; the next is measured.
  const TRun Long = Read(O, 6, {}, 3);
  EXPECT_EQ(Long.Refused, 2);
  EXPECT_NEAR(Long.Ratio, O.B / O.A, 0.01 * O.B / O.A);
}

}  // namespace
