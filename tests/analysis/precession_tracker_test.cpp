#include "analysis/precession_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "analysis/precession_laws.h"
#include "swing_cadence.h"

namespace {

// Feeds swings every Period seconds from From to To (seconds since the start), with the angle a
// function of time, wrapped into -90..90 as the data log holds it.
void Feed(TPrecessionTracker& Tracker, double From, double To, const std::function<double(double)>& Angle,
          double Airy = 0.0) {
  for (double T = From; T < To; T += Period) Tracker.AddSwing(1000 + T, std::remainder(Angle(T), 180.0), Airy);
}

// The plane turns at Before deg/h for 20 hours, then at After deg/h for 10 more: the last hour and
// the last six hours see only the new rate, the last day and the whole run a mixture.
TEST(PrecessionTracker, SpansSlideOverTheRun) {
  const double Before = -11.85, After = 8.39, Change = 20 * 3600.0, End = 30 * 3600.0;
  const auto Angle = [&](double T) {
    return 40 + Before * std::min(T, Change) / 3600 + After * std::max(0.0, T - Change) / 3600;
  };
  TPrecessionTracker Tracker;
  Tracker.Start(1000);
  Feed(Tracker, 0, End, Angle);
  TPrecessionFigures F;
  Tracker.Fill(F, 52);

  struct TCase {
    TPrecessionSpan Span;
    double Seconds;  // the span's length, 0 for the whole run
    double LowRate, HighRate;
  };
  const TCase Cases[] = {
      {Span1h, 3600, After, After},
      {Span6h, 6 * 3600, After, After},
      {Span24h, 24 * 3600, Before, After},
      {SpanSinceTalk, 0, Before, After},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Span);
    const TRateFigure& M = F.Measured[C.Span];
    const int Whole = static_cast<int>((C.Seconds > 0 ? C.Seconds : End) / Period);
    // A sliding span holds whole blocks: between the span and the span plus one block.
    EXPECT_GE(M.Swings, Whole);
    EXPECT_LE(M.Swings, C.Seconds > 0 ? Whole + Whole / TPrecessionTracker::BlocksPerSpan + 1 : Whole);
    ASSERT_TRUE(M.Known());
    if (C.LowRate == C.HighRate) {
      EXPECT_NEAR(M.RateDegPerHour, C.LowRate, 1e-6);
      EXPECT_NEAR(M.StdErrDegPerHour, 0, 1e-6);
    } else {
      EXPECT_GT(M.RateDegPerHour, C.LowRate + 1);
      EXPECT_LT(M.RateDegPerHour, C.HighRate - 1);
      EXPECT_GT(M.StdErrDegPerHour, 0.01);  // a bent line does not fit
    }
  }
  // The plot holds the last 24 hours of swings, unwrapped.
  ASSERT_FALSE(Tracker.Plot().empty());
  EXPECT_NEAR(Tracker.Plot().back().TimeS - Tracker.Plot().front().TimeS, 24 * 3600 - Period, 1e-6);
  EXPECT_NEAR(Tracker.Plot().back().AngleDeg, Angle(End - Period), 1e-6);
}

// A month of swings: the whole-run span merges its blocks and still fits every swing exactly.
TEST(PrecessionTracker, AMonthOfSwingsKeepsTheWholeRun) {
  TPrecessionTracker Tracker;
  Tracker.Start(1000);
  const double End = 30 * 86400.0;
  Feed(Tracker, 0, End, [](double T) { return -20 + 11.85 * T / 3600 + 0.3 * std::sin(T / 7); });
  TPrecessionFigures F;
  Tracker.Fill(F, UnknownFigure);
  EXPECT_EQ(F.Measured[SpanSinceTalk].Swings, static_cast<int>(End / Period));
  EXPECT_NEAR(F.Measured[SpanSinceTalk].RateDegPerHour, 11.85, 1e-5);
  EXPECT_NEAR(F.Measured[Span1h].RateDegPerHour, 11.85, 0.01);
  EXPECT_EQ(Tracker.Swings(), static_cast<uint64_t>(End / Period));
}

// Swing records minutes or hours apart (a detector that rarely completes a swing): the whole-run
// span's blocks lie far apart and pair up only after several merges, and every one of them must
// happen. The figures are read after each swing, as the console does; each record stands for the
// time since the previous one (its period), so the span is filled.
TEST(PrecessionTracker, SparseSwingRecordsStayWithinTheBlocksBound) {
  for (const double Spacing : {300.0, 800.0, 1600.0, 5000.0}) {
    SCOPED_TRACE(Spacing);
    TPrecessionTracker Tracker;
    Tracker.Start(0);
    TPrecessionFigures F;
    const int Swings = 400;
    for (int K = 0; K < Swings; ++K) {
      const double T = K * Spacing;
      TSwingSample S;
      S.TimeS = T;
      S.AngleDeg = std::remainder(-11.85 * T / 3600, 180.0);
      S.PeriodS = Spacing;
      Tracker.AddSwing(S, 52);
      Tracker.Fill(F, 52);
    }
    EXPECT_EQ(F.Measured[SpanSinceTalk].Swings, Swings);
    EXPECT_NEAR(F.Measured[SpanSinceTalk].RateDegPerHour, -11.85, 1e-6);
  }
}

// Records that carry Airy's rate but no minor axis: the plane follows Airy's rate in full, as a free
// swing's does, 1 deg/h for an hour and then 3. Nothing tells whether the ellipse varies beyond its
// noise, so every span takes the laws' factor 0.75 +- 0.5 on Airy's rate.
TEST(PrecessionTracker, LawsAtTheSiteAndAiryFromTheSwings) {
  TPrecessionTracker Tracker;
  Tracker.Start(1000);
  const double Foucault = FoucaultRateDegPerHour(-33.9);
  Feed(
      Tracker, 0, 3600, [&](double T) { return (Foucault + 1.0) * T / 3600; }, 1.0);
  Feed(
      Tracker, 3600, 7200, [&](double T) { return Foucault * T / 3600 + 1.0 + 3.0 * (T - 3600) / 3600; }, 3.0);
  TPrecessionFigures F;
  Tracker.Fill(F, -33.9);
  EXPECT_NEAR(F.FoucaultDegPerHour, 8.389, 0.001);
  // Airy's term changes over the run: the last hour's mean is its own.
  EXPECT_NEAR(F.Laws[Span1h].AiryDegPerHour, 3.0, 0.2);  // the hour may hold one block more
  EXPECT_NEAR(F.Laws[SpanSinceTalk].AiryDegPerHour, 2.0, 1e-9);
  EXPECT_EQ(F.AiryDegPerHour, F.Laws[Span1h].AiryDegPerHour);
  for (const int S : {Span1h, SpanSinceTalk}) {
    SCOPED_TRACE(S);
    EXPECT_FALSE(F.Spans[S].EllipseFactorOwn);
    EXPECT_NEAR(F.Spans[S].EllipseFactor, 0.75, 1e-9);
    EXPECT_NEAR(F.Spans[S].EllipseFactorStdErr, 0.5, 1e-9);
  }
  // The ellipse's rate is the factor on the turn Airy's rate gives over the span: 3 deg/h in the
  // last hour, 1 and then 3 over the whole run (a bent line whose slope is their mean).
  EXPECT_NEAR(F.Spans[Span1h].EllipseDegPerHour, 0.75 * 3.0, 0.75 * 0.2);
  EXPECT_NEAR(F.Spans[SpanSinceTalk].EllipseDegPerHour, 0.75 * 2.0, 0.01);
  EXPECT_EQ(F.ExpectedDegPerHour, F.FoucaultDegPerHour + F.Spans[Span1h].EllipseDegPerHour);
  EXPECT_EQ(F.Laws[SpanSinceTalk].ExpectedDegPerHour, F.FoucaultDegPerHour + F.Spans[SpanSinceTalk].EllipseDegPerHour);
  EXPECT_NEAR(F.DeviationDegPerHour, F.Measured[Span1h].RateDegPerHour - F.ExpectedDegPerHour, 1e-12);
  EXPECT_NEAR(F.DeviationDegPerHour, F.Spans[Span1h].ZeroEllipseDegPerHour - F.FoucaultDegPerHour, 1e-9);
  EXPECT_NEAR(F.DeviationPercent, F.DeviationDegPerHour / std::fabs(F.ExpectedDegPerHour) * 100, 1e-9);
  // The plane took Airy's rate in full where the laws take three quarters of it: the last hour
  // turns a quarter of 3 deg/h faster than expected, well within the factor's doubt.
  EXPECT_NEAR(F.DeviationDegPerHour, 0.25 * 3.0, 0.05);
  EXPECT_NEAR(F.ExpectedStdErrDegPerHour, 0.5 * 3.0, 0.15);
  EXPECT_TRUE(F.Consistent) << F.DeviationSigma;

  // Without a latitude only Foucault's part and what needs it are unknown.
  Tracker.Fill(F, UnknownFigure);
  EXPECT_TRUE(std::isnan(F.LatitudeDeg));
  EXPECT_TRUE(std::isnan(F.FoucaultDegPerHour));
  EXPECT_TRUE(std::isnan(F.ExpectedDegPerHour));
  EXPECT_TRUE(std::isnan(F.DeviationDegPerHour));
  EXPECT_TRUE(std::isnan(F.DeviationPercent));
  EXPECT_TRUE(F.Measured[Span1h].Known());
  EXPECT_FALSE(std::isnan(F.AiryDegPerHour));
  EXPECT_NEAR(F.Spans[Span1h].EllipseDegPerHour, 0.75 * 3.0, 0.75 * 0.2);
}

TEST(PrecessionTracker, RefusedSwingsAndStartingOver) {
  TPrecessionTracker Tracker;
  TPrecessionFigures F;
  Tracker.AddSwing(10, 5, 0);  // before any start: nothing
  EXPECT_EQ(Tracker.Swings(), 0u);
  Tracker.Start(1000);
  Feed(Tracker, 0, 29 * Period, [](double T) { return T / 100; });
  Tracker.Fill(F, 52);
  EXPECT_EQ(F.Measured[Span1h].Swings, 29);
  EXPECT_FALSE(F.Measured[Span1h].Known());
  Tracker.AddSwing(1000 + 29 * Period, std::nan(""), 0);
  Tracker.AddSwing(std::nan(""), 1, 0);
  Tracker.AddSwing(1000 + 3 * Period, 1, 0);  // earlier than the last swing
  Tracker.AddSwing(1e300, 1, 0);              // a broken clock
  EXPECT_EQ(Tracker.Swings(), 29u);
  Tracker.AddSwing(1000 + 29 * Period, 29 * Period / 100, std::nan(""));  // no Airy figure: still a swing
  Tracker.Fill(F, 52);
  // The two minutes since the start are filled; the hour is not, and shows no rate yet.
  EXPECT_EQ(F.Measured[SpanSinceTalk].Swings, 30);
  EXPECT_NEAR(F.Measured[SpanSinceTalk].RateDegPerHour, 36, 1e-9);
  EXPECT_EQ(F.Measured[Span1h].Swings, 30);
  EXPECT_EQ(F.Spans[Span1h].Withheld, TWithheld::Filling);
  EXPECT_FALSE(F.Measured[Span1h].Known());

  Tracker.Start(5000);
  Tracker.Fill(F, 52);
  EXPECT_EQ(Tracker.Swings(), 0u);
  EXPECT_TRUE(Tracker.Plot().empty());
  for (const TRateFigure& M : F.Measured) EXPECT_EQ(M.Swings, 0);
}

}  // namespace
