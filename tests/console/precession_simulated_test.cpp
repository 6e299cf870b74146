// The precession figures of whole runs against the simulated pendulum: the hourly event-log
// lines follow Foucault's law at the site, and an elliptic free swing adds Airy's precession in
// the sense of its circulation.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "analysis/settling.h"
#include "simulated_rig.h"

namespace {

// The figures of an hourly line "Precession 1 h: %+.3f deg/h +- %.3f (n=%d), Foucault %+.3f,
// Airy %+.3f, expected %+.3f, off %+.2f % (%.1f sigma)".
struct THourLine {
  double Rate = NAN, StdErr = NAN, Foucault = NAN, Airy = NAN, Expected = NAN, Off = NAN, Sigma = NAN;
  int Swings = 0;
};

std::vector<THourLine> HourLines(const TSimulatedRun& Run) {
  std::vector<THourLine> Lines;
  for (const std::string& E : Run.Events()) {
    if (!E.starts_with("Precession 1 h: ")) continue;
    THourLine L;
    const int Read = std::sscanf(
        E.c_str(),
        "Precession 1 h: %lf deg/h +- %lf (n=%d), Foucault %lf, Airy %lf, expected %lf, off %lf %% (%lf sigma)",
        &L.Rate, &L.StdErr, &L.Swings, &L.Foucault, &L.Airy, &L.Expected, &L.Off, &L.Sigma);
    EXPECT_EQ(Read, 8) << E;
    Lines.push_back(L);
  }
  return Lines;
}

void EnterLatitude(TSimulatedRun& Run, double LatitudeDeg) {
  Run.Console.FrmPrecession().TbxLatitude.Text = std::to_string(LatitudeDeg);
  Run.Console.Dispatch([&Run] { Run.Console.FrmPrecession().LatitudeEnter(); });
}

class PrecessionAtLatitude : public ::testing::TestWithParam<double> {};

TEST_P(PrecessionAtLatitude, SixHoursOfHourlyLinesFollowFoucault) {
  const double Latitude = GetParam();
  TPendulumOptions P;
  P.LatitudeDeg = Latitude;
  P.AmplitudeMm = 230;
  P.AzimuthDeg = 30;
  // Position sensors with the noise of real ones (0.7 counts rms).
  TSimulatedRun Run(P, {}, 1, 0.7);
  EnterLatitude(Run, Latitude);
  Run.RunSeconds(6 * 3600 + 60);

  const std::vector<THourLine> Lines = HourLines(Run);
  ASSERT_EQ(Lines.size(), 6u);
  const double Foucault = FoucaultRateDegPerHour(Latitude);
  for (size_t Hour = 0; Hour < Lines.size(); ++Hour) {
    SCOPED_TRACE(Hour + 1);
    const THourLine& L = Lines[Hour];
    // An hour of 4 s swings; the first without the settling swings after Talk.
    EXPECT_NEAR(L.Swings, Hour == 0 ? 900 - SettlingSwings(0.1) : 900, 30);
    EXPECT_NEAR(L.Foucault, Foucault, 0.0005);
    // The simulated swing stays nearly plane: the ellipse's part of the expected rate (the
    // pendulum's factor on Airy's rate) is a few thousandths of a degree an hour.
    EXPECT_NEAR(L.Expected, L.Foucault, 0.03);
    // Every hour, the first included, follows the law within 0.3 % and within 3 sigma.
    if (Latitude != 0) {
      EXPECT_NEAR(L.Rate, Foucault, 0.003 * std::fabs(Foucault));
    }
    EXPECT_LE(std::fabs(L.Sigma), 3.0);
  }
  const THourLine& Last = Lines.back();
  if (Latitude == 0)
    EXPECT_NEAR(Last.Rate, 0, 0.05);
  else
    EXPECT_NEAR(Last.Rate, Foucault, 0.01 * std::fabs(Foucault));
  EXPECT_GT(Last.StdErr, 0);
  EXPECT_LT(Last.StdErr, 0.1);

  // The console holds the same figures for its readers, and the longer spans agree.
  const TPrecessionFigures& F = Run.Console.PrecessionFigures();
  EXPECT_NEAR(F.Measured[Span6h].RateDegPerHour, Foucault, std::max(0.02, 0.01 * std::fabs(Foucault)));
  EXPECT_EQ(F.Measured[SpanSinceTalk].Swings + F.Spans[SpanSinceTalk].SettlingSwings,
            static_cast<int>(Run.Console.Logging().DataRecords));
  // The expected rate is Foucault's and the ellipse's; the rate without the ellipse follows the
  // simulated Earth's turn. The sensors' noise dithers their counts, so the minor axis is known to
  // about a hundredth of a millimetre and the expected rate to about a hundredth of a degree an
  // hour.
  for (const int S : {Span1h, Span6h}) {
    SCOPED_TRACE(S);
    const TPrecessionSpanFigures& Span = F.Spans[S];
    EXPECT_EQ(Span.ExpectedDegPerHour, Span.FoucaultDegPerHour + Span.EllipseDegPerHour);
    EXPECT_NEAR(Span.DeviationDegPerHour, Span.ZeroEllipseDegPerHour - Span.FoucaultDegPerHour, 1e-9);
    EXPECT_LT(Span.MinorAxisStdErrMm, 0.03);
    EXPECT_LT(Span.ExpectedStdErrDegPerHour, 0.05);
    EXPECT_TRUE(Span.Consistent) << Span.DeviationSigma;
  }
  EXPECT_EQ(Run.Console.FrmPrecession().TbxFigures[Span1h][ColSwings].Text, std::to_string(F.Measured[Span1h].Swings));
}

INSTANTIATE_TEST_SUITE_P(Sites, PrecessionAtLatitude, ::testing::Values(52.0, -33.9, 0.0), [](const auto& Info) {
  return Info.param > 0 ? std::string("North52") : Info.param < 0 ? "South33_9" : "Equator";
});

// A free swing (drive current 0) on a +-5 mm ellipse: the measured rate leaves Foucault's by
// Airy's term, counter-clockwise for a counter-clockwise circulation.
TEST(PrecessionAiry, EllipseMovesTheRateByAirysTermInItsSense) {
  double Moved[2] = {0, 0};
  for (int Side = 0; Side < 2; ++Side) {
    const double Ellipse = Side == 0 ? 5 : -5;
    SCOPED_TRACE(Ellipse);
    TPendulumOptions P;
    P.LatitudeDeg = 52;
    P.AmplitudeMm = 230;
    P.AzimuthDeg = 30;
    P.EllipseMm = Ellipse;
    TSimulatedRun Run(P);
    EnterLatitude(Run, 52);
    Run.Console.Form().TbxDrive_MaximalCurrent.Text = "0";
    Run.Console.Form().TbxDrive_MinimalCurrent.Text = "0";
    Run.Console.Dispatch([&Run] { Run.Console.Form().ButtChangeParameters.Click(); });
    ASSERT_EQ(Run.Console.Parameters().Drive_MaximalCurrent, 0);
    Run.RunSeconds(2 * 3600 + 60);

    const std::vector<THourLine> Lines = HourLines(Run);
    ASSERT_EQ(Lines.size(), 2u);
    const THourLine& Last = Lines.back();
    EXPECT_GT(std::fabs(Last.Airy), 1.0);
    Moved[Side] = Last.Rate - Last.Foucault;
    EXPECT_NEAR(Moved[Side], Last.Airy, 0.15 * std::fabs(Last.Airy));
    EXPECT_NEAR(Last.Off, 0, 15 * std::fabs(Last.Airy / Last.Expected));
  }
  EXPECT_GT(Moved[0], 0);
  EXPECT_LT(Moved[1], 0);
}

}  // namespace
