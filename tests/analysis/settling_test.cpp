#include "analysis/settling.h"
#include "swing_cadence.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Settling counts checked against the running average itself: an average stepped n times from 0
// towards a steady input of 1 comes within 0.1 % at the count and not one swing earlier.
TEST(Settling, SwingsForTheAveragesToComeWithinATenthOfAPercent) {
  for (const double Factor : {0.05, 0.1, 0.2, 0.5, 0.9, 1.0, 1.5}) {
    SCOPED_TRACE(Factor);
    const int N = SettlingSwings(Factor);
    double Average = 0;
    for (int K = 1; K <= N; ++K) {
      Average = (1 - Factor) * Average + Factor * 1.0;
      if (K == N - 1) {
        EXPECT_GT(std::fabs(Average - 1), SettledShare);
      }
    }
    EXPECT_LE(std::fabs(Average - 1), SettledShare * (1 + 1e-9));
  }
  EXPECT_EQ(SettlingSwings(0.1), 66);
  EXPECT_EQ(SettlingSwings(1.0), 1);
  // An average held where it stands settles at once; one that runs away never does.
  EXPECT_EQ(SettlingSwings(0.0), 0);
  EXPECT_EQ(SettlingSwings(-0.3), 0);
  EXPECT_EQ(SettlingSwings(2.0), NeverSettles);
  EXPECT_EQ(SettlingSwings(std::nan("")), NeverSettles);
  EXPECT_EQ(SettlingSwings(1e-300), NeverSettles);
  // The slowest of the three averages decides.
  EXPECT_EQ(SettlingSwings(0.1, 0.1, 0.1), 66);
  EXPECT_EQ(SettlingSwings(0.05, 0.1, 0.1), SettlingSwings(0.05));
  EXPECT_EQ(SettlingSwings(0.0, 0.1, 0.1), 66);
}

// Which swings settle: the first SwingsToSettle() after a restart (Talk, "Resync", a sequence
// restart) or after a gap of missed swings.

TEST(Settling, TrackerMarksTheSwingsAfterEachRestart) {
  TSettlingTracker Tracker(5);
  double T = 100;
  const auto Count = [&](int Swings, double Step = Period) {
    int Settling = 0;
    for (int K = 0; K < Swings; ++K) {
      T += Step;
      Settling += Tracker.Swing(T, Period) ? 1 : 0;
    }
    return Settling;
  };
  EXPECT_TRUE(Tracker.Settling());
  EXPECT_EQ(Tracker.Remaining(), 5);
  EXPECT_EQ(Count(20), 5);
  EXPECT_FALSE(Tracker.Settling());
  EXPECT_EQ(Tracker.Remaining(), 0);

  Tracker.Restart();  // "Resync"
  EXPECT_EQ(Count(3), 3);
  EXPECT_EQ(Tracker.Remaining(), 2);
  EXPECT_EQ(Count(10), 2);

  // One swing record missed: a gap. A late record within half a period is none.
  T += Period;
  EXPECT_EQ(Count(10), 5);
  EXPECT_EQ(Count(10, Period * 1.4), 0);
  // A record without a period: the last known one tells the gap.
  T += 10 * Period;
  EXPECT_TRUE(Tracker.Swing(T, std::nan("")));

  // The factors changed while settling: the new count from the restart.
  TSettlingTracker Slow(SettlingSwings(0.1));
  EXPECT_EQ(Slow.SwingsToSettle(), 66);
  for (int K = 0; K < 10; ++K) Slow.Swing(K * Period, Period);
  Slow.SetSwings(SettlingSwings(0.5));
  EXPECT_FALSE(Slow.Settling());
  Slow.SetSwings(-4);
  EXPECT_EQ(Slow.SwingsToSettle(), 0);
}

TEST(Settling, AnAverageThatNeverSettlesKeepsEverySwingSettling) {
  TSettlingTracker Tracker(SettlingSwings(3.0));
  for (int K = 0; K < 1000; ++K) EXPECT_TRUE(Tracker.Swing(K * 4.0, 4.0));
  TSettlingTracker Held(SettlingSwings(0.0));
  EXPECT_FALSE(Held.Swing(0, 4.0));
}

}  // namespace
