// The stalled swing plane: named after it has stood within a few degrees for an hour where the
// law would turn it, with the time it began to stand and where; kept while it creeps; ended when
// it turns again or the records stop; never named where the law itself barely turns the plane.

#include "analysis/stall_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr double Swing = 4.0;

struct TStep {
  double FromS, ToS;
  std::function<double(double)> Angle;  // unwrapped, degrees
};

struct TOutcome {
  std::vector<std::pair<double, TStallChange>> Changes;  // time and change
};

TOutcome Feed(TStallWatch& W, const std::vector<TStep>& Steps, double Foucault) {
  TOutcome O;
  for (const TStep& S : Steps)
    for (double T = S.FromS; T < S.ToS; T += Swing) {
      // A little noise of the measured angle.
      const double Noise = 0.2 * std::sin(T * 1.7) * std::cos(T * 0.31);
      const TStallChange C = W.Add(T, S.Angle(T) + Noise, 12.0, false, Foucault);
      if (C != TStallChange::None) O.Changes.push_back({T, C});
    }
  return O;
}

TEST(StallWatch, NamesAStandingPlaneAndEndsItWhenItTurns) {
  const double F = -11.5;
  const auto Turning = [F](double T) { return 100 + F * T / 3600; };
  const double StandAt = Turning(2 * 3600);
  TStallWatch W;
  const TOutcome O = Feed(W,
                          {{0, 2 * 3600, Turning},
                           // Stands, then creeps a degree and a half an hour: still stalled.
                           {2 * 3600, 5 * 3600, [&](double) { return StandAt; }},
                           {5 * 3600, 8 * 3600, [&](double T) { return StandAt + 1.5 * (T - 5 * 3600) / 3600; }},
                           // Turns with the law again.
                           {8 * 3600, 10 * 3600, [&](double T) { return StandAt + 4.5 + F * (T - 8 * 3600) / 3600; }}},
                          F);
  ASSERT_EQ(O.Changes.size(), 2u);
  EXPECT_EQ(O.Changes[0].second, TStallChange::Stalled);
  // Named an hour after it began to stand, and the stall begins where it began to stand (within
  // the minutes the last turning swings spent inside the band).
  EXPECT_NEAR(O.Changes[0].first, 3 * 3600, 20 * 60);
  ASSERT_EQ(W.Ended().size(), 1u);
  const TStall& S = W.Ended()[0];
  EXPECT_NEAR(S.FromS, 2 * 3600, 20 * 60);
  EXPECT_EQ(O.Changes[1].second, TStallChange::MovingAgain);
  EXPECT_GT(O.Changes[1].first, 8 * 3600);
  EXPECT_LT(O.Changes[1].first, 9 * 3600);
  EXPECT_NEAR(S.Hours(), (O.Changes[1].first - S.FromS) / 3600, 0.01);
  // Where it stood last: the middle of its last hour, which the turn that ended it has begun to
  // leave (by up to the band), as an azimuth in [0, 180).
  EXPECT_NEAR(S.AzimuthDeg, std::fmod(StandAt + 4.5 + 360, 180.0), StallBandDeg + 0.5);
  EXPECT_DOUBLE_EQ(S.MinorAxisMm, 12.0);
  EXPECT_FALSE(W.Stalled());
  EXPECT_EQ(MovingAgainLine(S).rfind("Swing plane moving again after ", 0), 0u);
}

TEST(StallWatch, WhereTheLawBarelyTurnsOrTheRecordsStopNoStallIsKept) {
  struct TCase {
    const char* Name;
    double Foucault;
    double GapS;  // records stop this long after two hours of standing
    bool StalledAtEnd;
    size_t Ended;
  };
  const TCase Cases[] = {
      {"near the equator", -2.0, 0, false, 0},
      {"no latitude", NAN, 0, false, 0},
      {"standing at 50 degrees", -11.5, 0, true, 0},
      {"records stop for an hour", -11.5, 3600, false, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStallWatch W;
    Feed(W, {{0, 2 * 3600, [](double) { return 40.0; }}}, C.Foucault);
    if (C.GapS > 0) Feed(W, {{2 * 3600 + C.GapS, 2 * 3600 + C.GapS + 60, [](double) { return 40.0; }}}, C.Foucault);
    EXPECT_EQ(W.Stalled(), C.StalledAtEnd);
    EXPECT_EQ(W.Ended().size(), C.Ended);
  }
}

TEST(StallWatch, TheLineSaysWhereSinceWhenAndWhatHoldsIt) {
  TStall S;
  S.FromS = 3600;
  S.AzimuthDeg = 101.54;
  S.MinorAxisMm = 12.314;
  EXPECT_EQ(StalledLine(S, "2026-01-01 03:12:00", 3600 + 5400, 30.4),
            "Swing plane stalled near 101.5 deg since 2026-01-01 03:12:00 (1.5 h), minor axis +12.31 mm: the "
            "ellipse's precession cancels the Earth's, held by an anisotropic support (stiff axis near 30 deg)");
  EXPECT_EQ(StallCause(NAN), "an ellipse the drive or the support feeds");
  EXPECT_EQ(StallCause(-150), "an anisotropic support (stiff axis near 30 deg)");
}

}  // namespace
