// The precession verdict on simulated pendulums of every kind a keeper has: ideal, driven and
// free with elliptic starts of both senses, with an anisotropic support that lets the plane go
// round and one that stalls it. Each row runs the console beside its simulator (sensors with the
// console program's default noise) and holds the hourly lines, the whole run and the ellipse's
// factor against what the physics gives; the stall against the simulator's true orbit.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include "analysis/precession_laws.h"
#include "verdict_rig.h"

namespace {

enum class TVerdictCheck {
  Law,    // the hours and the whole run follow the law, within 3 sigma and a bound on the error
  Stall,  // the plane stalls: named, where it stood, its hours not called off the law
};

struct TVerdictCase {
  const char* Name;
  TVerdictPendulum Pendulum;
  double Hours;
  TVerdictCheck Check;
  double MaxErrorShare;                     // the whole run's combined error, of Foucault's rate
  double MinFactor = NAN, MaxFactor = NAN;  // the ellipse's factor on Airy's rate since Talk
  double MinHoursWithin = 1.0;              // share of the published hours within 3 sigma
  int HoursBeyond = 1;                      // or at most this many beyond
};

void PrintTo(const TVerdictCase& C, std::ostream* Out) {
  *Out << C.Name;
}

// Each case runs once per process.
const TVerdictRun& RunOf(const TVerdictCase& C) {
  static std::map<std::string, std::unique_ptr<TVerdictRun>> Done;
  auto& Run = Done[C.Name];
  if (!Run) {
    Run = std::make_unique<TVerdictRun>(C.Pendulum);
    Run->RunHours(C.Hours);
  }
  return *Run;
}

class Verdict : public ::testing::TestWithParam<TVerdictCase> {};

TEST_P(Verdict, OnTheSimulatedPendulum) {
  const TVerdictCase& C = GetParam();
  const TVerdictRun& Run = RunOf(C);
  const std::vector<std::string> Events = Run.Events();
  const std::vector<TVerdictHourLine> Lines = VerdictHourLines(Events);
  ASSERT_GE(Lines.size(), static_cast<size_t>(C.Hours) - 1);
  const TPrecessionSpanFigures& Whole = Run.Console.PrecessionFigures().Spans[SpanSinceTalk];
  ASSERT_TRUE(Whole.Published()) << WithheldText(Whole.Withheld);
  const double Foucault = FoucaultRateDegPerHour(C.Pendulum.LatitudeDeg);
  std::printf(
      "[ %s ] since Talk: %.4f +- %.4f deg/h without the ellipse (Foucault %.4f, %.2f sigma), factor %.3f +- "
      "%.3f, own slope %.3f of Airy's %.3f deg/h per mm\n",
      C.Name, Whole.ZeroEllipseDegPerHour, Whole.ZeroEllipseStdErrDegPerHour, Foucault, Whole.DeviationSigma,
      Whole.EllipseFactor, Whole.EllipseFactorStdErr, Whole.EllipseSlopeDegPerHourPerMm,
      Whole.AirySlopeDegPerHourPerMm);

  if (!std::isnan(C.MinFactor)) {
    EXPECT_GE(Whole.EllipseFactor, C.MinFactor);
    EXPECT_LE(Whole.EllipseFactor, C.MaxFactor);
    EXPECT_TRUE(Whole.EllipseFactorOwn);
  }

  if (C.Check == TVerdictCheck::Law) {
    int Beyond = 0, Published = 0;
    for (const TVerdictHourLine& L : Lines) {
      EXPECT_FALSE(L.Stalled);
      if (std::isnan(L.Sigma)) continue;
      ++Published;
      if (std::fabs(L.Sigma) > 3) ++Beyond;
    }
    ASSERT_GT(Published, 0);
    EXPECT_TRUE(Beyond <= C.HoursBeyond || Published - Beyond >= C.MinHoursWithin * Published)
        << Beyond << " of " << Published << " hours beyond 3 sigma";
    EXPECT_LE(std::fabs(Whole.DeviationSigma), 3.0);
    EXPECT_LE(Whole.ZeroEllipseStdErrDegPerHour, C.MaxErrorShare * std::fabs(Foucault));
    EXPECT_FALSE(Run.Console.PrecessionFigures().Stalled);
    if (C.Pendulum.AnisotropyPpm > 0) {
      // The suspension's fit still finds the support's split and stiff axis.
      const TSuspensionFigures& F = Run.Console.Suspension().Figures();
      ASSERT_FALSE(std::isnan(F.AnisotropyPpm)) << F.AnisotropyReason;
      EXPECT_NEAR(F.AnisotropyPpm, C.Pendulum.AnisotropyPpm, 3 * F.AnisotropyPpmStdErr);
      ASSERT_FALSE(std::isnan(F.StiffAxisDeg)) << F.StiffAxisReason;
      EXPECT_LT(std::fabs(std::remainder(F.StiffAxisDeg - C.Pendulum.StiffAxisDeg, 180.0)), 3 * F.StiffAxisDegStdErr);
    }
    return;
  }

  // The stall: its line, and the plane truly standing when it was named.
  const auto Named = std::find_if(Events.begin(), Events.end(),
                                  [](const std::string& E) { return E.starts_with("Swing plane stalled near "); });
  ASSERT_NE(Named, Events.end());
  EXPECT_NE(Named->find("the ellipse's precession cancels the Earth's"), std::string::npos) << *Named;
  ASSERT_TRUE(Run.Console.PrecessionFigures().Stalled);
  // Where the plane truly stands at the end, and since when it has stood within 5 degrees of that.
  const std::vector<TTrueSwing>& S = Run.Swings;
  const double Final = S.back().Truth.AzimuthDeg;
  double StandsSinceS = S.back().TimeS;
  for (size_t K = S.size(); K-- > 0 && std::fabs(std::remainder(S[K].Truth.AzimuthDeg - Final, 180.0)) <= 5;)
    StandsSinceS = S[K].TimeS;
  EXPECT_LT(std::fabs(std::remainder(Run.Console.PrecessionFigures().StallAzimuthDeg - Final, 180.0)), 10.0);
  // Named within two hours of the true stand's start: the console's stall began no later.
  const double NamedAfterS = Run.Console.PrecessionFigures().StallFromS + 3600;
  EXPECT_LT(NamedAfterS, StandsSinceS + 2 * 3600) << "stood from " << StandsSinceS / 3600 << " h";
  // Every hour since is "stalled", none "off the law".
  int Stalled = 0;
  for (const TVerdictHourLine& L : Lines)
    if (L.Stalled) ++Stalled;
  EXPECT_GE(Stalled, static_cast<int>((S.back().TimeS - StandsSinceS) / 3600) - 1);
  for (size_t K = Lines.size() - Stalled; K < Lines.size(); ++K) EXPECT_TRUE(Lines[K].Stalled) << K;
  // The suspension's figures wait for azimuth the stall does not give, and say why.
  const TSuspensionFigures& Suspension = Run.Console.Suspension().Figures();
  EXPECT_TRUE(std::isnan(Suspension.AnisotropyPpm));
  EXPECT_NE(Suspension.AnisotropyReason.find("stalled near"), std::string::npos) << Suspension.AnisotropyReason;
}

INSTANTIATE_TEST_SUITE_P(
    Simulated, Verdict,
    ::testing::Values(
        // No ellipse, a day: at most one hour beyond 3 sigma, the whole run within 0.5 %.
        TVerdictCase{"ideal_day", {.LatitudeDeg = 52, .AzimuthDeg = 60}, 24.5, TVerdictCheck::Law, 0.005},
        // Driven with an ellipse of either sense: the drive turns the orbit against Airy's sense,
        // so the factor is its own, near one half; the verdict holds in every hour.
        TVerdictCase{"driven_ccw", {.LatitudeDeg = 40, .EllipseMm = 2.5}, 6.5, TVerdictCheck::Law, 0.02, 0.4, 0.65},
        TVerdictCase{"driven_cw_south",
                     {.LatitudeDeg = -33, .AzimuthDeg = 100, .EllipseMm = -2.5},
                     6.5,
                     TVerdictCheck::Law,
                     0.02,
                     0.4,
                     0.65},
        // A free swing follows Airy's law itself.
        TVerdictCase{
            "free_ellipse", {.LatitudeDeg = 45, .EllipseMm = 3, .Driven = false}, 3.5, TVerdictCheck::Law, 0.02, 0.9, 1.1},
        // A support that lets the plane go round while it opens and closes the ellipse.
        TVerdictCase{"anisotropy_round",
                     {.LatitudeDeg = 50, .AzimuthDeg = 10, .AnisotropyPpm = 6, .StiffAxisDeg = 60},
                     24.5,
                     TVerdictCheck::Law,
                     0.02,
                     0.4,
                     0.65,
                     0.85,
                     1},
        // One stiff enough to hold the plane where the ellipse's precession cancels the Earth's.
        TVerdictCase{"anisotropy_stall",
                     {.LatitudeDeg = 50, .AzimuthDeg = 30, .AnisotropyPpm = 15, .StiffAxisDeg = 150},
                     14,
                     TVerdictCheck::Stall,
                     0.05}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
