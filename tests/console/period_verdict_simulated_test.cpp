// The console beside simulated pendulums of other periods than 4 s, each with the demo set made for
// its period and its controller's tick: the swing rows carry the pendulum's period, and the
// precession verdict holds Foucault's law at the site, within the error it states, in its words.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "analysis/precession_text.h"
#include "sim/bob_controller.h"
#include "verdict_rig.h"

namespace {

struct TPeriodVerdictCase {
  const char* Name;
  double PeriodS;
  int TickMicroseconds;
  double Hours;
  bool Driven;
  double DampingTimeS;
};

void PrintTo(const TPeriodVerdictCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// The slope of the true orbit's azimuth, unwrapped, over the swings from FromS on, deg/h.
double TrueRateDegPerHour(const std::vector<TTrueSwing>& Swings, double FromS) {
  double N = 0, T = 0, A = 0, TT = 0, TA = 0, Unwrapped = 0, Last = NAN;
  for (const TTrueSwing& S : Swings) {
    if (S.TimeS < FromS) continue;
    Unwrapped = std::isnan(Last) ? S.Truth.AzimuthDeg : Unwrapped + std::remainder(S.Truth.AzimuthDeg - Last, 180.0);
    Last = S.Truth.AzimuthDeg;
    const double H = S.TimeS / 3600;
    N += 1, T += H, A += Unwrapped, TT += H * H, TA += H * Unwrapped;
  }
  return (N * TA - T * A) / (N * TT - T * T);
}

class PeriodVerdict : public ::testing::TestWithParam<TPeriodVerdictCase> {};

TEST_P(PeriodVerdict, RowsAndVerdictFollowThePeriod) {
  const TPeriodVerdictCase& C = GetParam();
  const auto Start = std::chrono::steady_clock::now();
  TVerdictRun Run({.LatitudeDeg = 48,
                   .AzimuthDeg = 20,
                   .Driven = C.Driven,
                   .PeriodS = C.PeriodS,
                   .TickMicroseconds = C.TickMicroseconds,
                   .DampingTimeS = C.DampingTimeS});
  Run.RunHours(C.Hours);
  const double WallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();

  // Every swing row after the first minutes: the period of a 230 mm swing on this pendulum.
  const double LengthMm = 9806.65 * std::pow(C.PeriodS / (2 * std::numbers::pi), 2);
  const double Expected = C.PeriodS * (1 + std::pow(230 / LengthMm, 2) / 16);
  int Rows = 0, Off = 0;
  for (const TTrueSwing& S : Run.Swings) {
    if (S.TimeS < 600) continue;
    ++Rows;
    if (!(std::fabs(S.Row.PeriodS - Expected) < 2e-4 * C.PeriodS)) ++Off;
  }
  EXPECT_GT(Rows, (C.Hours * 3600 - 600) / C.PeriodS * 0.98);
  EXPECT_EQ(Off, 0) << "rows off the period " << Expected << " s, e.g. " << Run.Swings.back().Row.PeriodS;
  // Swings at the set-point: the rim's crossing times measured with the period give 230 mm.
  EXPECT_NEAR(Run.Swings.back().Row.AmplitudeMm, 230, 3);

  // The run's rate at zero ellipse against Foucault's law at the site.
  const TPrecessionSpanFigures& Whole = Run.Console.PrecessionFigures().Spans[SpanSinceTalk];
  ASSERT_TRUE(Whole.Published()) << WithheldText(Whole.Withheld);
  const double Foucault = FoucaultRateDegPerHour(48);
  std::printf(
      "[ %s ] %.1f simulated h in %.1f s: period %.5f s (%.5f expected), %.4f +- %.4f deg/h (Foucault %.4f, "
      "%.2f sigma); minor axis %.4f +- %.4f mm (true %.4f), ellipse %.4f +- %.4f deg/h, factor %.1f +- %.1f\n",
      C.Name, C.Hours, WallS, Run.Swings.back().Row.PeriodS, Expected, Whole.ZeroEllipseDegPerHour,
      Whole.ZeroEllipseStdErrDegPerHour, Foucault, Whole.DeviationSigma, Whole.MinorAxisMm, Whole.MinorAxisStdErrMm,
      Run.Swings.back().Truth.SemiMinorMm, Whole.EllipseDegPerHour, Whole.EllipseStdErrDegPerHour, Whole.EllipseFactor,
      Whole.EllipseFactorStdErr);
  // The rate measured is the simulated plane's own.
  EXPECT_NEAR(Whole.Measured.RateDegPerHour, TrueRateDegPerHour(Run.Swings, 600), 3 * Whole.Measured.StdErrDegPerHour);
  EXPECT_NEAR(Whole.ZeroEllipseDegPerHour, Foucault, 3 * Whole.ZeroEllipseStdErrDegPerHour);
  EXPECT_LE(Whole.ZeroEllipseStdErrDegPerHour, 0.01 * std::fabs(Foucault));
  // The Precession window's verdict of the run says so.
  EXPECT_EQ(Run.Console.FrmPrecession().TbxVerdict[SpanSinceTalk].Text, ConsistentText);
  // And every published hour in the event log.
  for (const TVerdictHourLine& L : VerdictHourLines(Run.Events())) {
    if (std::isnan(L.Sigma)) continue;
    EXPECT_LE(std::fabs(L.Sigma), 3) << L.Rate;
    EXPECT_NEAR(L.Foucault, Foucault, 1e-3);
  }
}

// A short pendulum on the finest tick and the longest one on the tick that holds it, each driven
// by the demo set made for it. At 16 s the drive's push beside the centre turns the plane by
// 0.16 % of Foucault's rate, far beyond what Airy's law makes of its 0.03 mm ellipse; the verdict
// holds it within its error all the same. A free, undamped 16 s swing follows the law alone.
INSTANTIATE_TEST_SUITE_P(Simulated, PeriodVerdict,
                         ::testing::Values(TPeriodVerdictCase{"P3s_100us", 3, 100, 2.5, true, 3 * 3600},
                                           TPeriodVerdictCase{"P16s_200us", 16, 200, 3, true, 3 * 3600},
                                           TPeriodVerdictCase{"P16s_200us_free", 16, 200, 3, false, 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
