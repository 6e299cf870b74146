#include "analysis/span_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/precession_laws.h"
#include "analysis/precession_text.h"
#include "analysis/precession_tracker.h"
#include "suspension_pendulum.h"
#include "swing_cadence.h"

namespace {

constexpr double Latitude = 48.85;

// A swing plane turning at RateDegPerHour plus AiryFactor times Airy's rate of its ellipse at each
// moment (a free swing's factor is 1), with small deterministic noise on the angle; the ellipse's
// semi-minor axis Minor(t), read with swing-to-swing noise of MinorNoiseMm rms; swings every
// Period seconds in [From, To].
struct TRun {
  double RateDegPerHour = FoucaultRateDegPerHour(Latitude);
  double AiryFactor = 1;
  double NoiseDeg = 0.01;
  double MajorMm = 230;
  double MinorMm = 0.4;
  double MinorWobbleMm = 0;  // a slow swing of the minor axis, 20 minutes round
  double MinorNoiseMm = 0;   // what the sensors' noise leaves in each swing's minor axis
  uint32_t Seed = 12345;

  static constexpr double WobbleS = 1200;

  // Uniform in [-0.5, 0.5).
  double Uniform() {
    Seed = Seed * 1664525u + 1013904223u;
    return static_cast<double>(Seed >> 8) / (1 << 24) - 0.5;
  }
  double Noise() { return Uniform() * 2 * NoiseDeg; }
  double Minor(double T) const { return MinorMm + MinorWobbleMm * std::sin(2 * M_PI * T / WobbleS); }
  double PerMinorMm() const { return AiryRateDegPerHour(MajorMm / 1000, 0.001, Period); }
  double Airy(double T) const { return AiryRateDegPerHour(MajorMm / 1000, Minor(T) / 1000, Period); }
  // Airy's rate integrated from 0 to T (it is in proportion to the minor axis), degrees.
  double AiryTurnDeg(double T) const {
    const double MinorMmS = MinorMm * T + MinorWobbleMm * WobbleS / (2 * M_PI) * (1 - std::cos(2 * M_PI * T / WobbleS));
    return PerMinorMm() * MinorMmS / 3600;
  }

  std::vector<TSwingSample> Swings(double From, double To) {
    std::vector<TSwingSample> Out;
    for (double T = From; T <= To; T += Period) {
      TSwingSample S;
      S.TimeS = T;
      S.AngleDeg = std::remainder(30 + RateDegPerHour * T / 3600 + AiryFactor * AiryTurnDeg(T) + Noise(), 180.0);
      S.SemiMajorMm = MajorMm;
      // Uniform noise of the rms asked for.
      S.SemiMinorMm = Minor(T) + (MinorNoiseMm > 0 ? Uniform() * std::sqrt(12.0) * MinorNoiseMm : 0.0);
      S.PeriodS = Period;
      Out.push_back(S);
    }
    return Out;
  }
};

TEST(SpanFigures, PublishedOnlyOnceNinetyPercentIsCoveredByNonSettlingSwings) {
  struct TCase {
    const char* Name;
    double FirstS;       // the first swing of the hour [0, 3600]
    int SettlingSwings;  // marked settling from the first
    TWithheld Expected;
  };
  const TCase Cases[] = {
      {"whole hour", 0, 0, TWithheld::None},
      {"91 % filled", 320, 0, TWithheld::None},
      {"89 % filled", 396, 0, TWithheld::Filling},
      {"settled after 66 swings", 0, 66, TWithheld::None},
      {"settling a quarter of the hour", 0, 225, TWithheld::Filling},
      {"settling still", 0, 901, TWithheld::Settling},
      {"twenty swings", 3600 - 20 * Period, 0, TWithheld::Filling},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRun Run;
    std::vector<TSwingSample> Swings = Run.Swings(C.FirstS, 3600);
    for (int K = 0; K < C.SettlingSwings && K < static_cast<int>(Swings.size()); ++K) {
      Swings[K].Settling = true;
      // What the averages give while they settle: a plane and an ellipse still on their way.
      Swings[K].AngleDeg = std::remainder(Swings[K].AngleDeg + 8.0 * (1 - K / 66.0), 180.0);
      Swings[K].SemiMinorMm = 6.0;
    }
    const TPrecessionSpanFigures F = SpanFigures(Swings, Latitude, 0, 3600);
    EXPECT_EQ(F.Withheld, C.Expected) << WithheldReasonText(F);
    EXPECT_EQ(F.SettlingSwings, std::min<int>(C.SettlingSwings, static_cast<int>(Swings.size())));
    if (C.Expected != TWithheld::None) {
      EXPECT_FALSE(F.Measured.Known());
      EXPECT_TRUE(std::isnan(F.ExpectedDegPerHour));
      EXPECT_TRUE(std::isnan(F.DeviationSigma));
      EXPECT_FALSE(F.Consistent);
      EXPECT_EQ(VerdictText(F), UnknownFigureText);
      continue;
    }
    // Settling swings enter neither the fit nor Airy's mean.
    EXPECT_EQ(F.Measured.Swings, static_cast<int>(Swings.size()) - C.SettlingSwings);
    EXPECT_NEAR(F.Measured.RateDegPerHour, FoucaultRateDegPerHour(Latitude) + Run.Airy(0), 0.005);
    EXPECT_NEAR(F.AiryDegPerHour, Run.Airy(0), 1e-12);
    EXPECT_TRUE(F.Consistent) << F.DeviationSigma;
    EXPECT_EQ(VerdictText(F), ConsistentText);
  }
}

TEST(SpanFigures, WithheldReasonsReadAsText) {
  TPrecessionSpanFigures F;
  EXPECT_EQ(WithheldReasonText(F), "no swings");
  EXPECT_EQ(SpanFigures({}, Latitude, 0, 3600).Withheld, TWithheld::NoSwings);
  F.Withheld = TWithheld::Filling;
  F.FilledFraction = 0.459;
  EXPECT_EQ(WithheldReasonText(F), "filling (45 %)");
  F.Withheld = TWithheld::Settling;
  EXPECT_EQ(WithheldReasonText(F), "settling");
}

// Airy's uncertainty: the scatter of the block means over the span, and the sensors' resolution
// where the swings' own noise does not dither it. A minor axis that reads the same every swing,
// or wobbles by less than a count, may be off by a rounding that does not average out; one that
// sweeps over many steps, or whose swings scatter by most of a count, leaves none of it in the
// mean.
TEST(SpanFigures, AiryUncertaintyFromResolutionAndScatter) {
  struct TCase {
    const char* Name;
    double ResolutionMm;
    double WobbleMm;
    double NoiseMm;  // each swing's minor axis scatters by this (rms)
    bool Dithered;   // the resolution's part is gone
  };
  const TCase Cases[] = {
      {"steady, hundredths", 0.01, 0, 0, false},
      {"steady, whole millimetres", 1.0, 0, 0, false},
      {"steady, a sensor count", PositionCountMm, 0, 0, false},
      {"wobbling over many hundredths", 0.01, 0.3, 0, true},
      {"wobbling, exact readings", 0, 0.3, 0, true},
      {"wobbling within a sensor count", PositionCountMm, 0.3, 0, false},
      {"noisy swings, a sensor count", PositionCountMm, 0, 0.3, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRun Run;
    Run.MinorWobbleMm = C.WobbleMm;
    Run.MinorNoiseMm = C.NoiseMm;
    const std::vector<TSwingSample> Swings = Run.Swings(0, 3600 - Period);
    const TPrecessionSpanFigures F = SpanFigures(Swings, Latitude, 0, 3600, C.ResolutionMm);
    ASSERT_TRUE(F.Published());
    const double Resolution = C.Dithered ? 0.0 : Run.PerMinorMm() * C.ResolutionMm / std::sqrt(12.0);
    // The scatter of the 36 block means of 100 s of the swings' Airy rates about their mean, as
    // the standard error of the mean.
    double Sum = 0, Squares = 0;
    for (int B = 0; B < 36; ++B) {
      double BlockSum = 0, Count = 0;
      for (const TSwingSample& S : Swings)
        if (S.TimeS >= B * 100.0 && S.TimeS < (B + 1) * 100.0)
          BlockSum += AiryRateDegPerHour(S.SemiMajorMm / 1000, S.SemiMinorMm / 1000, S.PeriodS), Count += 1;
      Sum += BlockSum;
      Squares += BlockSum * BlockSum / Count;
    }
    const double N = static_cast<double>(Swings.size()), Mean = Sum / N;
    const double Scatter = std::sqrt(std::max(0.0, Squares - N * Mean * Mean) / 35 / N);
    EXPECT_NEAR(F.AiryStdErrDegPerHour, std::hypot(Resolution, Scatter), 1e-9 + 1e-6 * F.AiryStdErrDegPerHour);
    if (C.WobbleMm == 0 && C.NoiseMm == 0) {
      EXPECT_NEAR(F.AiryStdErrDegPerHour, Resolution, 1e-12);
    }
    // The minor axis itself: a rounding in full, or the swings' noise over their number.
    if (C.NoiseMm > 0) {
      EXPECT_NEAR(F.MinorAxisStdErrMm, C.NoiseMm / std::sqrt(N), 0.1 * C.NoiseMm / std::sqrt(N));
    } else if (C.WobbleMm == 0) {
      EXPECT_NEAR(F.MinorAxisStdErrMm, C.ResolutionMm / std::sqrt(12.0), 1e-12);
    }

    // The expected rate's error is the ellipse's. An ellipse that hardly varies tells nothing of
    // the pendulum's factor on Airy's rate: the laws' 0.75 +- 0.5 are taken, and that doubt on
    // Airy's rate weighs nearly in full. A wobbling one tells it: the free swing's 1.
    EXPECT_EQ(F.ExpectedStdErrDegPerHour, F.EllipseStdErrDegPerHour);
    if (C.WobbleMm == 0) {
      EXPECT_FALSE(F.EllipseFactorOwn);
      EXPECT_NEAR(F.EllipseFactor, 0.75, 1e-6);
      EXPECT_NEAR(F.EllipseFactorStdErr, 0.5, 1e-6);
      EXPECT_NEAR(F.EllipseDegPerHour, 0.75 * F.AiryDegPerHour, 0.01);
      EXPECT_GT(F.ExpectedStdErrDegPerHour, 0.45 * F.AiryDegPerHour);
    } else {
      EXPECT_TRUE(F.EllipseFactorOwn);
      EXPECT_LT(F.EllipseFactorStdErr, 0.1);
      EXPECT_NEAR(F.EllipseFactor, 1, 3 * F.EllipseFactorStdErr);
    }
  }
  // A data log's whole millimetres weigh a hundred times the precise row's hundredths.
  TRun Run;
  const std::vector<TSwingSample> Swings = Run.Swings(0, 3600);
  EXPECT_NEAR(SpanFigures(Swings, Latitude, 0, 3600, 1.0).AiryStdErrDegPerHour /
                  SpanFigures(Swings, Latitude, 0, 3600, 0.01).AiryStdErrDegPerHour,
              100, 1e-6);
}

// The deviation in units of the combined standard error of the measured and the expected rate,
// and the verdict within 3 sigma. The expected rate is Foucault's plus the ellipse's: a wobbling
// ellipse tells the pendulum's factor on Airy's rate (a free swing's 1, a driven one's its own),
// and what is left is the plane's own rate. The minor axes are read to a hundredth of a
// millimetre.
TEST(SpanFigures, DeviationInSigmaAndTheVerdict) {
  struct TCase {
    double OffPercent;  // the plane turns this much faster than Foucault's law
    double AiryFactor;
    bool Consistent;
  };
  const TCase Cases[] = {
      {0, 1, true}, {+0.5, 1, false}, {-0.5, 1, false}, {+0.02, 1, true}, {0, 0.53, true}, {-0.5, 0.53, false},
  };
  const double Foucault = FoucaultRateDegPerHour(Latitude);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.OffPercent << " %, factor " << C.AiryFactor);
    TRun Run;
    Run.RateDegPerHour *= 1 + C.OffPercent / 100;
    Run.AiryFactor = C.AiryFactor;
    Run.NoiseDeg = 0.02;
    Run.MinorWobbleMm = 0.3;
    const TPrecessionSpanFigures F = SpanFigures(Run.Swings(0, 6 * 3600), Latitude, 0, 6 * 3600, 0.01);
    ASSERT_TRUE(F.Published());
    ASSERT_GT(F.Measured.StdErrDegPerHour, 0);
    EXPECT_TRUE(F.EllipseFactorOwn);
    EXPECT_NEAR(F.EllipseFactor, C.AiryFactor, 3 * F.EllipseFactorStdErr);
    EXPECT_NEAR(F.EllipseDegPerHour, C.AiryFactor * F.AiryDegPerHour, 3 * F.EllipseStdErrDegPerHour);
    EXPECT_NEAR(F.ZeroEllipseDegPerHour, Run.RateDegPerHour, 3 * F.ZeroEllipseStdErrDegPerHour);
    const double Expected = Foucault + F.EllipseDegPerHour;
    EXPECT_DOUBLE_EQ(F.ExpectedDegPerHour, Expected);
    EXPECT_EQ(F.ExpectedStdErrDegPerHour, F.EllipseStdErrDegPerHour);
    EXPECT_DOUBLE_EQ(F.DeviationDegPerHour, F.Measured.RateDegPerHour - Expected);
    // The same as the rate without the ellipse against Foucault's, with that rate's error.
    EXPECT_NEAR(F.DeviationDegPerHour, F.ZeroEllipseDegPerHour - Foucault, 1e-9);
    EXPECT_DOUBLE_EQ(F.DeviationPercent, F.DeviationDegPerHour / std::fabs(Expected) * 100);
    EXPECT_DOUBLE_EQ(F.CombinedStdErrDegPerHour, std::hypot(F.Measured.StdErrDegPerHour, F.ExpectedStdErrDegPerHour));
    EXPECT_NEAR(F.CombinedStdErrDegPerHour, F.ZeroEllipseStdErrDegPerHour, 1e-12);
    EXPECT_DOUBLE_EQ(F.DeviationSigma, F.DeviationDegPerHour / F.CombinedStdErrDegPerHour);
    EXPECT_NEAR(F.DeviationPercent, -C.OffPercent * (Foucault / Expected),
                3 * F.CombinedStdErrDegPerHour / std::fabs(Expected) * 100);
    EXPECT_EQ(F.Consistent, C.Consistent) << F.DeviationSigma << " sigma";
    EXPECT_EQ(VerdictText(F), C.Consistent ? ConsistentText : InconsistentText);
  }
  // An hour whose ellipse stays as it is (its swings scatter as the sensors' noise leaves them, read
  // to a sensor count) tells nothing of the factor: on the laws' doubt alone (0.75 +- 0.5 of Airy's
  // 0.7 deg/h) a plane 2 % off is not marked; with the factor a longer span told, it is.
  TRun Wobbling;
  Wobbling.MinorWobbleMm = 0.3;
  const TPrecessionSpanFigures Told = SpanFigures(Wobbling.Swings(0, 6 * 3600), Latitude, 0, 6 * 3600, 0.01);
  ASSERT_TRUE(Told.EllipseTerms.Known());
  EXPECT_NEAR(Told.EllipseFactor, 1, 3 * Told.EllipseFactorStdErr);
  TRun Steady;
  Steady.RateDegPerHour *= 1.02;
  Steady.MinorNoiseMm = 0.3;
  const std::vector<TSwingSample> Hour = Steady.Swings(0, 3600);
  const TPrecessionSpanFigures Alone = SpanFigures(Hour, Latitude, 0, 3600);
  const TPrecessionSpanFigures Prior =
      SpanFigures(Hour, Latitude, 0, 3600, PreciseAxisResolutionMm, &Told.EllipseTerms);
  ASSERT_TRUE(Alone.Published());
  ASSERT_TRUE(Prior.Published());
  EXPECT_FALSE(Alone.EllipseFactorOwn);
  EXPECT_NEAR(Alone.EllipseFactor, 0.75, 1e-6);
  EXPECT_TRUE(Alone.Consistent) << Alone.DeviationSigma << " sigma";
  EXPECT_FALSE(Prior.EllipseFactorOwn);
  EXPECT_NEAR(Prior.EllipseFactor, Told.EllipseFactor, 1e-6);
  EXPECT_NEAR(Prior.ZeroEllipseDegPerHour, Steady.RateDegPerHour, 3 * Prior.ZeroEllipseStdErrDegPerHour);
  EXPECT_FALSE(Prior.Consistent) << Prior.DeviationSigma << " sigma";

  // Without the latitude nothing is expected and no verdict is given.
  TRun Run;
  const TPrecessionSpanFigures F = SpanFigures(Run.Swings(0, 3600), UnknownFigure, 0, 3600);
  EXPECT_TRUE(F.Measured.Known());
  EXPECT_TRUE(std::isnan(F.DeviationSigma));
  EXPECT_FALSE(F.Consistent);
}

// The live spans and a sequence of the same swings give the same figures: settling swings at the
// start and after a gap of an hour, across which the plane is unwrapped with Foucault's rate.
TEST(SpanFigures, LiveSpansAndASequenceAgree) {
  TRun Run;
  Run.MinorWobbleMm = 0.2;
  const double Start = 5000;
  std::vector<TSwingSample> Swings = Run.Swings(0, 3 * 3600);
  std::vector<TSwingSample> After = Run.Swings(4 * 3600 + 2, 12 * 3600);
  for (size_t K = 0; K < 66; ++K) Swings[K].Settling = After[K].Settling = true;
  Swings.insert(Swings.end(), After.begin(), After.end());
  for (TSwingSample& S : Swings) S.TimeS += Start;

  TPrecessionTracker Tracker;
  Tracker.Start(Start);
  for (const TSwingSample& S : Swings) Tracker.AddSwing(S, Latitude);
  TPrecessionFigures Live;
  // The minor axes read to a hundredth of a millimetre.
  Tracker.Fill(Live, Latitude, 0.01);
  const TPrecessionSpanFigures Whole = SpanFigures(Swings, Latitude, Start, Swings.back().TimeS, 0.01);
  const TPrecessionSpanFigures& L = Live.Spans[SpanSinceTalk];
  ASSERT_TRUE(Whole.Published()) << WithheldReasonText(Whole);
  EXPECT_EQ(L.Measured.Swings, Whole.Measured.Swings);
  EXPECT_EQ(L.SettlingSwings, 132);
  EXPECT_NEAR(L.Measured.RateDegPerHour, Whole.Measured.RateDegPerHour, 1e-9);
  EXPECT_NEAR(L.Measured.StdErrDegPerHour, Whole.Measured.StdErrDegPerHour, 1e-9);
  EXPECT_NEAR(L.AiryDegPerHour, Whole.AiryDegPerHour, 1e-12);
  EXPECT_NEAR(L.AiryStdErrDegPerHour, Whole.AiryStdErrDegPerHour, 1e-12);
  EXPECT_NEAR(L.EllipseFactor, Whole.EllipseFactor, 1e-9);
  EXPECT_NEAR(L.ExpectedDegPerHour, Whole.ExpectedDegPerHour, 1e-9);
  EXPECT_NEAR(L.DeviationSigma, Whole.DeviationSigma, 1e-6);
  EXPECT_EQ(L.Consistent, Whole.Consistent);
  EXPECT_NEAR(Whole.FilledFraction, (12 * 3600 - 3600 - 132 * Period) / (12 * 3600.0), 0.002);
  // The gap does not break the line: the whole run's rate is the law's, the wobbling ellipse tells
  // the free swing's factor, and the rate without it is Foucault's.
  EXPECT_NEAR(Whole.Measured.RateDegPerHour, FoucaultRateDegPerHour(Latitude) + Whole.AiryDegPerHour, 0.005);
  EXPECT_NEAR(Whole.EllipseFactor, 1, 3 * Whole.EllipseFactorStdErr);
  EXPECT_NEAR(Whole.ZeroEllipseDegPerHour, FoucaultRateDegPerHour(Latitude), 3 * Whole.ZeroEllipseStdErrDegPerHour);
  EXPECT_TRUE(Whole.Consistent) << Whole.DeviationSigma;
  // The last hour and 6 hours are whole; the last day is not yet filled.
  EXPECT_TRUE(Live.Spans[Span1h].Published());
  EXPECT_TRUE(Live.Spans[Span6h].Published());
  EXPECT_EQ(Live.Spans[Span24h].Withheld, TWithheld::Filling);
  EXPECT_EQ(Live.DeviationSigma, Live.Spans[Span1h].DeviationSigma);
  EXPECT_EQ(Live.Consistent, Live.Spans[Span1h].Consistent);
}

// The deviation in sigma over many runs of the test pendulum (its integrated swing with the
// Earth's turn, Airy's, the drive's uneven pulses and the measurement's noise): each hour's and
// each six hours' deviation divided by its stated error must scatter about zero with a spread
// near one. A plane that wanders (each pulse turns it a little) makes neighbouring block means
// alike; an error from their scatter alone came out several times too small.
TEST(SpanFigures, DeviationSigmaSpreadsAsTheErrorsSay) {
  struct TCase {
    const char* Name;
    double KickMm;  // the drive's rms kick at each pass: the plane's wander
    double LatitudeDeg;
  };
  const TCase Cases[] = {
      {"wandering plane at 52 degrees", 0.02, 52},
      {"wandering plane at -33.9 degrees", 0.02, -33.9},
      {"steady plane, measurement noise only", 0, 52},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    double Sum2 = 0, Count = 0;
    for (uint32_t Seed = 1; Seed <= 16; ++Seed) {
      TPendulumTrial T;
      T.Hours = 6.02;
      T.LatitudeDeg = C.LatitudeDeg;
      T.StartAzimuthDeg = 37.0 * Seed - 180.0 * std::floor(37.0 * Seed / 180.0);
      T.KickMm = C.KickMm;
      T.Seed = Seed;
      const std::vector<TSwingRow> Rows = SimulateSwings(T);
      std::vector<TSwingSample> Swings;
      for (const TSwingRow& R : Rows)
        Swings.push_back({.TimeS = (R.RealTimeMs - Rows[0].RealTimeMs) / 1000.0,
                          .AngleDeg = R.AngleDeg,
                          .SemiMajorMm = R.SemiMajorMm,
                          .SemiMinorMm = R.SemiMinorMm,
                          .PeriodS = R.PeriodS,
                          .Settling = R.Settling});
      std::vector<TPrecessionSpanFigures> Spans;
      for (int Hour = 0; Hour < 6; ++Hour)
        Spans.push_back(SpanFigures(Swings, C.LatitudeDeg, Hour * 3600, (Hour + 1) * 3600));
      Spans.push_back(SpanFigures(Swings, C.LatitudeDeg, 0, 6 * 3600));
      for (const TPrecessionSpanFigures& F : Spans) {
        ASSERT_TRUE(std::isfinite(F.DeviationSigma)) << WithheldReasonText(F);
        Sum2 += F.DeviationSigma * F.DeviationSigma;
        Count += 1;
      }
    }
    const double Spread = std::sqrt(Sum2 / Count);
    EXPECT_GT(Spread, 0.7);
    EXPECT_LT(Spread, 1.4);
  }
}

}  // namespace
