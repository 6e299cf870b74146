#include "analysis/suspension_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "analysis/anisotropy_fit.h"
#include "analysis/azimuth_sine.h"
#include "analysis/precession_laws.h"
#include "analysis/rate_fit.h"
#include "analysis/rate_vs_azimuth.h"
#include "analysis/stall_watch.h"
#include "analysis/suspension_blocks.h"
#include "analysis/swing_plane.h"
#include "suspension_pendulum.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The distance of two azimuths modulo 180 degrees.
double AzimuthDistance(double A, double B) {
  return std::fabs(std::remainder(A - B, 180.0));
}

// The growth of the minor axis that the fit assumes, db/dt = (eps w / 2) a sin 2(theta - theta_s),
// against the small pendulum's equations of motion: a plane swing between, on and across the
// axes, without damping, the Earth's turn or Airy's, for ten minutes.
TEST(SuspensionPendulum, MinorAxisGrowsAsTheSplitSays) {
  struct TCase {
    double AzimuthFromStiffDeg;
    double Sign;  // of the growth: counter-clockwise when the stiff axis leads the plane
  };
  for (const TCase C : {TCase{45, 1}, TCase{-45, -1}, TCase{20, 1}, TCase{0, 0}, TCase{90, 0}}) {
    SCOPED_TRACE(C.AzimuthFromStiffDeg);
    TPendulumTrial Trial;
    Trial.Hours = 600.0 / 3600;
    Trial.LatitudeDeg = 0;
    Trial.Airy = false;
    Trial.DriveEllipseTimeS = 0;
    Trial.Noise = 0;
    Trial.SettlingSwings = 0;
    Trial.AnisotropyPpm = 100;
    Trial.StiffAxisDeg = 70;
    Trial.StartAzimuthDeg = 70 + C.AzimuthFromStiffDeg;
    const std::vector<TSwingRow> Rows = SimulateSwings(Trial);
    ASSERT_GT(Rows.size(), 140u);
    TLineMoments Line;
    for (const TSwingRow& Row : Rows) Line.Add((Row.RealTimeMs - Rows[0].RealTimeMs) / 1000.0, Row.SemiMinorMm);
    const double Omega = 2 * std::numbers::pi / Trial.PeriodS;
    const double Expected =
        100e-6 * Omega / 2 * Trial.AmplitudeMm * std::sin(2 * C.AzimuthFromStiffDeg * std::numbers::pi / 180);
    const double Largest = 100e-6 * Omega / 2 * Trial.AmplitudeMm;  // mm/s at 45 degrees
    EXPECT_NEAR(Line.Slope(), Expected, 0.02 * Largest);
    if (C.Sign != 0) {
      EXPECT_GT(Line.Slope() * C.Sign, 0.3 * Largest);
    }
    // The plane itself stays put.
    EXPECT_LT(AzimuthDistance(Rows.back().AngleDeg, Trial.StartAzimuthDeg), 0.5);
  }
}

// The rate against the azimuth on records whose angle follows a known law,
// d theta / dt = R0 + K sin 2(theta - theta0), integrated swing by swing.
std::vector<TSwingRow> TurningPlane(double R0, double K, double Phase, double Hours, double NoiseDeg = 0) {
  std::vector<TSwingRow> Rows;
  double Theta = 100;
  uint32_t State = 12345;
  for (double T = 0; T < Hours * 3600; T += 4) {
    TSwingRow Row;
    Row.RealTimeMs = 1780000000000 + static_cast<int64_t>(T * 1000);
    State = State * 1664525u + 1013904223u;
    const double Jitter = NoiseDeg * ((State >> 8) / 16777216.0 - 0.5) * 3.4;  // about NoiseDeg rms
    Row.AngleDeg = AzimuthModulo180(Theta + Jitter);
    Row.SemiMajorMm = 230;
    Row.SemiMinorMm = 0;
    Row.PeriodS = 4;
    Row.TemperatureC = 21;
    Rows.push_back(Row);
    // Midpoint step of four seconds.
    const auto Rate = [&](double A) { return (R0 + K * std::sin(2 * (A - Phase) * std::numbers::pi / 180)) / 3600; };
    Theta += 4 * Rate(Theta + 2 * Rate(Theta));
  }
  return Rows;
}

TEST(RateVsAzimuth, FitsTheWobbleOfAKnownLaw) {
  struct TCase {
    const char* Name;
    double R0, K, Phase, Hours, NoiseDeg;
  };
  const TCase Cases[] = {
      {"north, wobble at 30", -11.85, 4, 30, 20, 0},
      {"north, wobble at 150, noisy angle", -11.85, 6, 150, 20, 0.05},
      {"south", 9.0, 3, 80, 24, 0.05},
      {"no wobble", -11.85, 0, 0, 20, 0.05},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRateVsAzimuth Fit = FitRateVsAzimuth(TurningPlane(C.R0, C.K, C.Phase, C.Hours, C.NoiseDeg));
    ASSERT_TRUE(Fit.Reason.empty()) << Fit.Reason;
    EXPECT_NEAR(Fit.MeanDegPerHour, C.R0, 0.05 + 3 * Fit.MeanStdErrDegPerHour);
    EXPECT_NEAR(Fit.AmplitudeDegPerHour, C.K, 0.05 + 3 * Fit.AmplitudeStdErrDegPerHour);
    EXPECT_LT(Fit.MeanStdErrDegPerHour, 0.1);
    if (C.K > 0) {
      EXPECT_LT(AzimuthDistance(Fit.PhaseDeg, C.Phase), 1.0 + 3 * Fit.PhaseStdErrDeg);
      // Every bin the plane crossed holds the law's rate near its centre.
      for (const TAzimuthBin& Bin : Fit.Bins) {
        ASSERT_GT(Bin.Blocks, 0) << Bin.CentreDeg;
        const double Law = C.R0 + C.K * std::sin(2 * (Bin.CentreDeg - C.Phase) * std::numbers::pi / 180);
        EXPECT_NEAR(Bin.RateDegPerHour, Law, 0.12 * C.K + 0.1) << Bin.CentreDeg;
        EXPECT_GT(Bin.Hours, 0);
      }
    } else {
      EXPECT_TRUE(std::isnan(Fit.PhaseDeg));
      EXPECT_EQ(Fit.PhaseReason, "the wobble is not distinguishable from zero");
    }
  }
}

// The simulated pendulum's cases, each against what the fit must tell of it.
struct TTrialCase {
  const char* Name;
  TPendulumTrial Trial;
  double SplitPpm = NaN;                      // expected within 20 %, the stiff axis within 10 degrees
  bool SplitZero = false;                     // the split consistent with zero
  const char* WobbleHalvesAgainst = nullptr;  // the case whose wobble this one's is at most half of
  const char* AnisotropyReason = nullptr;     // withheld with this reason
  double PeriodPpmPerK = NaN;                 // expected within 10 %
};

TPendulumTrial Trial(double Ppm, double RingS = 0, double Hours = 16) {
  TPendulumTrial T;
  T.AnisotropyPpm = Ppm;
  T.StiffAxisDeg = 30;
  T.StartAzimuthDeg = 170;
  T.RingTimeS = RingS;
  T.Hours = Hours;
  return T;
}

TEST(SuspensionFit, SimulatedSuspensions) {
  std::vector<TTrialCase> Cases;
  Cases.push_back({"10 ppm", Trial(10), 10});
  {
    // The plane turning the other way, the stiff axis in the other quadrant.
    TTrialCase C{"10 ppm at 120 degrees, southern", Trial(10), 10};
    C.Trial.LatitudeDeg = -45;
    C.Trial.StiffAxisDeg = 120;
    Cases.push_back(C);
  }
  Cases.push_back({"none", Trial(0), NaN, true});
  Cases.push_back({"10 ppm with a ring of 600 s", Trial(10, 600), NaN, false, "10 ppm"});
  {
    TTrialCase C{"20 ppm, weak damping: the plane stalls", Trial(20)};
    C.Trial.DriveEllipseTimeS = 3 * 3600;
    C.Trial.StartAzimuthDeg = 100;
    C.AnisotropyReason = "the plane has turned through";
    Cases.push_back(C);
  }
  {
    TTrialCase C{"expansion 17 ppm/K over two days", Trial(0, 0, 48)};
    C.Trial.ExpansionPpmPerK = 17;
    C.PeriodPpmPerK = 8.5;
    Cases.push_back(C);
  }
  {
    TTrialCase C{"expansion 17 ppm/K beside 5 ppm", Trial(5, 0, 48)};
    C.Trial.ExpansionPpmPerK = 17;
    C.PeriodPpmPerK = 8.5;
    Cases.push_back(C);
  }
  std::vector<TSuspensionFigures> Results;
  for (const TTrialCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSuspensionFigures F = FitSuspension(SimulateSwings(C.Trial));
    Results.push_back(F);
    const TRateVsAzimuth& R = F.RateVsAzimuth;
    int BinnedSwings = 0;
    for (const TAzimuthBin& Bin : R.Bins) BinnedSwings += Bin.Swings;
    EXPECT_EQ(BinnedSwings, F.Swings);
    if (!std::isnan(C.SplitPpm)) {
      // The ellipse opens one way on one side of the stiff axis, the other way on the other.
      double Widest = 0, Narrowest = 0;
      for (const TAzimuthBin& Bin : R.Bins)
        if (std::isfinite(Bin.MinorAxisMm))
          Widest = std::max(Widest, Bin.MinorAxisMm), Narrowest = std::min(Narrowest, Bin.MinorAxisMm);
      EXPECT_GT(Widest, 1.0);
      EXPECT_LT(Narrowest, -1.0);
      EXPECT_NEAR(F.AnisotropyPpm, C.SplitPpm, 0.2 * C.SplitPpm);
      EXPECT_LT(AzimuthDistance(F.StiffAxisDeg, C.Trial.StiffAxisDeg), 10);
      EXPECT_GT(F.AnisotropyPpmStdErr, 0);
    }
    if (C.SplitZero) {
      ASSERT_TRUE(std::isfinite(F.AnisotropyPpm)) << F.AnisotropyReason;
      EXPECT_LT(F.AnisotropyPpm, 3 * F.AnisotropyPpmStdErr);
    }
    if (C.WobbleHalvesAgainst) {
      const TSuspensionFigures* Other = nullptr;
      for (size_t I = 0; I < Results.size(); ++I)
        if (std::string(Cases[I].Name) == C.WobbleHalvesAgainst) Other = &Results[I];
      ASSERT_TRUE(Other);
      ASSERT_TRUE(R.Reason.empty()) << R.Reason;
      EXPECT_LT(R.AmplitudeDegPerHour, 0.5 * Other->RateVsAzimuth.AmplitudeDegPerHour);
    }
    if (C.AnisotropyReason) {
      EXPECT_TRUE(std::isnan(F.AnisotropyPpm));
      EXPECT_TRUE(std::isnan(F.StiffAxisDeg));
      EXPECT_TRUE(std::isnan(R.AmplitudeDegPerHour));
      EXPECT_EQ(F.AnisotropyReason.rfind(C.AnisotropyReason, 0), 0u) << F.AnisotropyReason;
      EXPECT_EQ(R.Reason, F.AnisotropyReason);
    }
    if (!std::isnan(C.PeriodPpmPerK)) {
      ASSERT_TRUE(F.ThermalReason.empty()) << F.ThermalReason;
      EXPECT_NEAR(F.PeriodPpmPerK, C.PeriodPpmPerK, 0.1 * C.PeriodPpmPerK);
      EXPECT_NEAR(F.ExpansionPpmPerK, 2 * F.PeriodPpmPerK, 1e-9);
      EXPECT_GT(F.PeriodPpmPerKStdErr, 0);
      EXPECT_LT(F.PeriodPpmPerKStdErr, 0.1 * C.PeriodPpmPerK);
      // The half hours lie on the line, but for the anisotropy's few ppm.
      ASSERT_GT(F.PeriodPoints.size(), 90u);
      for (const TPeriodPoint& P : F.PeriodPoints) {
        const double Line = F.PeriodAtMeanS * (1 + F.PeriodPpmPerK * 1e-6 * (P.TemperatureC - F.MeanTemperatureC));
        EXPECT_NEAR((P.PeriodS / Line - 1) * 1e6, 0, 4.0) << P.TemperatureC;
      }
    }
  }
}

// The split, the stiff axis and the ellipse's damping against the truth over many runs of the
// test pendulum, each deviation divided by its stated error: their spread must be near one. The
// plane lingers where Airy's turn of the opened ellipse opposes the Earth's, so a few half hours
// can carry much of the fit, and the start azimuth decides which; an error from the blocks'
// scatter about the whole fit came out 1.2 to 1.4 times too small, so the bound is tight.
TEST(SuspensionFit, StatedErrorsMatchTheScatterOverRuns) {
  struct TFigure {
    const char* Name;
    double Sum2 = 0;
    double Count = 0;
    void Add(double Deviation, double StdErr) {
      ASSERT_GT(StdErr, 0) << Name;
      Sum2 += Deviation * Deviation / (StdErr * StdErr);
      Count += 1;
    }
  };
  TFigure Split{"split"}, Axis{"stiff axis"}, Damping{"damping"};
  for (uint32_t Seed = 1; Seed <= 24; ++Seed) {
    TPendulumTrial T = Trial(10);
    T.StartAzimuthDeg = 37.0 * Seed - 180.0 * std::floor(37.0 * Seed / 180.0);
    T.Seed = Seed;
    SCOPED_TRACE(T.StartAzimuthDeg);
    const TAnisotropyFit Fit = FitAnisotropy(SimulateSwings(T));
    ASSERT_TRUE(Fit.Known) << Fit.Reason;
    Split.Add(Fit.SplitPpm - T.AnisotropyPpm, Fit.SplitPpmStdErr);
    Axis.Add(std::remainder(Fit.StiffAxisDeg - T.StiffAxisDeg, 180.0), Fit.StiffAxisDegStdErr);
    Damping.Add(Fit.DampingPerHour - 3600 / T.DriveEllipseTimeS, Fit.DampingPerHourStdErr);
  }
  for (const TFigure& F : {Split, Axis, Damping}) {
    SCOPED_TRACE(F.Name);
    const double Spread = std::sqrt(F.Sum2 / F.Count);
    EXPECT_GT(Spread, 0.7);
    EXPECT_LT(Spread, 1.2);
  }
}

// Records that cannot carry a figure yet: each figure unknown, with its reason.
TEST(SuspensionFit, WithheldUntilTheRecordsCarryIt) {
  struct TCase {
    const char* Name;
    std::vector<TSwingRow> Rows;
    int Swings;
    const char* AzimuthReason;
    const char* ThermalReason;
  };
  std::vector<TSwingRow> Settling = TurningPlane(-11.85, 0, 0, 20);
  for (TSwingRow& Row : Settling) Row.Settling = true;
  std::vector<TSwingRow> TwoHours = TurningPlane(-11.85, 0, 0, 2);
  std::vector<TSwingRow> NoTemperature = TurningPlane(-11.85, 0, 0, 20);
  for (TSwingRow& Row : NoTemperature) Row.TemperatureC = NaN;
  const TCase Cases[] = {
      {"no records", {}, 0, "no swing records", "no swing records with a period and a temperature"},
      {"only settling swings", Settling, 0, "no swing records", "no swing records with a period and a temperature"},
      {"two hours", TwoHours, static_cast<int>(TwoHours.size()),
       "the plane has turned through 30 of the 90 degrees needed",
       "the records span 0.0 of the 1.0 K of temperature needed"},
      {"no thermometer", NoTemperature, static_cast<int>(NoTemperature.size()), nullptr,
       "no swing records with a period and a temperature"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TSuspensionFigures F = FitSuspension(C.Rows);
    EXPECT_EQ(F.Swings, C.Swings);
    if (C.AzimuthReason) {
      EXPECT_EQ(F.AnisotropyReason, C.AzimuthReason);
      EXPECT_EQ(F.RateVsAzimuth.Reason, C.AzimuthReason);
      for (double Figure :
           {F.AnisotropyPpm, F.AnisotropyPpmStdErr, F.StiffAxisDeg, F.EllipseDampingS, F.RateVsAzimuth.MeanDegPerHour,
            F.RateVsAzimuth.AmplitudeDegPerHour, F.RateVsAzimuth.PhaseDeg})
        EXPECT_TRUE(std::isnan(Figure));
    } else {
      EXPECT_TRUE(F.RateVsAzimuth.Reason.empty()) << F.RateVsAzimuth.Reason;
      EXPECT_TRUE(std::isfinite(F.RateVsAzimuth.MeanDegPerHour));
    }
    EXPECT_EQ(F.ThermalReason, C.ThermalReason);
    EXPECT_TRUE(std::isnan(F.PeriodPpmPerK));
    EXPECT_TRUE(std::isnan(F.PeriodPpmPerKStdErr));
    EXPECT_TRUE(std::isnan(F.ExpansionPpmPerK));
  }
}

// Broken records among good ones (figures that are not numbers, a clock that steps back, a
// gap, a burst of settling swings) are left out: the figures stay those of the good records.
TEST(SuspensionFit, BrokenRecordsAreLeftOut) {
  TPendulumTrial T = Trial(10);
  T.ExpansionPpmPerK = 17;
  T.Hours = 24;
  const std::vector<TSwingRow> Clean = SimulateSwings(T);
  std::vector<TSwingRow> Broken;
  for (size_t I = 0; I < Clean.size(); ++I) {
    TSwingRow Row = Clean[I];
    if (I % 53 == 7) Row.AngleDeg = NaN;
    if (I % 61 == 3) Row.SemiMinorMm = INFINITY;
    if (I % 67 == 5) Row.PeriodS = NaN;
    if (I % 71 == 9) Row.PeriodS = -4;
    if (I % 73 == 1) Row.SemiMajorMm = NaN;
    if (I % 79 == 2) Row.TemperatureC = NaN;
    if (I == 5000) {
      TSwingRow Back = Row;
      Back.RealTimeMs -= 3600 * 1000;  // the clock stepped back an hour
      Broken.push_back(Back);
    }
    if (I >= 9000 && I < 9040) Row.Settling = true;
    if (I >= 12000 && I < 12100) continue;  // a gap of 400 s
    Broken.push_back(Row);
  }
  const TSuspensionFigures A = FitSuspension(Clean);
  const TSuspensionFigures B = FitSuspension(Broken);
  ASSERT_TRUE(B.AnisotropyReason.empty()) << B.AnisotropyReason;
  ASSERT_TRUE(B.ThermalReason.empty()) << B.ThermalReason;
  EXPECT_LT(B.Swings, A.Swings);
  EXPECT_NEAR(B.AnisotropyPpm, A.AnisotropyPpm, 0.05 * A.AnisotropyPpm);
  EXPECT_NEAR(B.StiffAxisDeg, A.StiffAxisDeg, 1.0);
  EXPECT_NEAR(B.EllipseDampingS, A.EllipseDampingS, 0.1 * A.EllipseDampingS);
  EXPECT_NEAR(B.RateVsAzimuth.MeanDegPerHour, A.RateVsAzimuth.MeanDegPerHour, 0.1);
  EXPECT_NEAR(B.RateVsAzimuth.AmplitudeDegPerHour, A.RateVsAzimuth.AmplitudeDegPerHour, 0.1);
  EXPECT_NEAR(B.PeriodPpmPerK, A.PeriodPpmPerK, 0.2);
}

// The stalls the console's watch names over the rows, in the rows' time.
std::vector<TStalledSpan> StallsOf(const std::vector<TSwingRow>& Rows, double LatitudeDeg) {
  TStallWatch Watch;
  TSwingPlaneUnwrapper Unwrapper;
  const int64_t Origin = Rows.front().RealTimeMs;
  for (const TSwingRow& Row : Rows)
    Watch.Add(static_cast<double>(Row.RealTimeMs - Origin) / 1000, Unwrapper.Unwrap(Row.AngleDeg), Row.SemiMinorMm,
              Row.Settling, FoucaultRateDegPerHour(LatitudeDeg));
  std::vector<TStall> Stalls = Watch.Ended();
  if (Watch.Stalled()) Stalls.push_back(Watch.Current());
  std::vector<TStalledSpan> Spans;
  for (const TStall& S : Stalls)
    Spans.push_back({Origin + std::llround(S.FromS * 1000), Origin + std::llround(S.ToS * 1000), S.AzimuthDeg});
  return Spans;
}

// 40 ppm with the drive's damping of half an hour: the plane turns clockwise until the ellipse
// the support opens in the quarter counter-clockwise of the stiff axis (30 degrees) holds it near
// 105 degrees, where it stands to the end. Started at 170 it stalls after sweeping less than the
// 90 degrees the azimuth figures need, and the reason says where it stands; started at 40 it
// sweeps some 120 degrees first, and the figures are those of the hours before the stall, which
// the stall's hours at one azimuth (where the ellipse has grown to the full) do not move.
TEST(SuspensionFit, AStallEntersNoAzimuthFigure) {
  struct TCase {
    const char* Name;
    double StartAzimuthDeg, Hours;
    bool Swept;  // the plane sweeps 90 degrees before it stalls
  };
  for (const TCase C : {TCase{"stalls early", 170, 10, false}, TCase{"stalls after sweeping", 40, 20, true}}) {
    SCOPED_TRACE(C.Name);
    TPendulumTrial T;
    T.AnisotropyPpm = 40;
    T.StiffAxisDeg = 30;
    T.StartAzimuthDeg = C.StartAzimuthDeg;
    T.Hours = C.Hours;
    const std::vector<TSwingRow> Rows = SimulateSwings(T);
    const std::vector<TStalledSpan> Stalls = StallsOf(Rows, T.LatitudeDeg);
    ASSERT_EQ(Stalls.size(), 1u);
    // Where the plane stood: its mean angle over the run's last hour.
    double Sum = 0, Count = 0;
    for (const TSwingRow& Row : Rows)
      if (Row.RealTimeMs >= Rows.back().RealTimeMs - 3600'000) Sum += Row.AngleDeg, Count += 1;
    const double Stood = Sum / Count;
    EXPECT_LT(AzimuthDistance(Stalls[0].AzimuthDeg, Stood), 3.0);

    const TSuspensionFigures F = FitSuspension(Rows, Stalls);
    const TSuspensionFigures Plain = FitSuspension(Rows);
    // Each usable swing is either binned or a stall's.
    EXPECT_GT(F.StalledSwings, 0);
    EXPECT_EQ(F.Swings + F.StalledSwings, Plain.Swings);
    std::vector<TSwingRow> Before;
    for (const TSwingRow& Row : Rows)
      if (Row.RealTimeMs < Stalls[0].FromMs) Before.push_back(Row);
    const TSuspensionFigures B = FitSuspension(Before);
    EXPECT_EQ(F.Swings, B.Swings);
    EXPECT_EQ(F.AzimuthCoveredDeg, B.AzimuthCoveredDeg);
    if (!C.Swept) {
      ASSERT_LT(F.AzimuthCoveredDeg, MinAzimuthCoveredDeg);
      double Near = NaN, Swept = NaN;
      ASSERT_EQ(std::sscanf(F.AnisotropyReason.c_str(), "the plane stalled near %lf deg after sweeping %lf deg", &Near,
                            &Swept),
                2)
          << F.AnisotropyReason;
      EXPECT_NE(F.AnisotropyReason.find(": too little azimuth to fit"), std::string::npos) << F.AnisotropyReason;
      EXPECT_LT(AzimuthDistance(Near, Stood), 10.0);
      EXPECT_EQ(Swept, F.AzimuthCoveredDeg);
      EXPECT_EQ(F.RateVsAzimuth.Reason, F.AnisotropyReason);
      EXPECT_TRUE(std::isnan(F.AnisotropyPpm));
      // Without the stalls the reason cannot tell why the plane swept so little.
      EXPECT_EQ(Plain.AnisotropyReason.rfind("the plane has turned through", 0), 0u) << Plain.AnisotropyReason;
      continue;
    }
    ASSERT_TRUE(F.AnisotropyReason.empty()) << F.AnisotropyReason;
    ASSERT_TRUE(F.RateVsAzimuth.Reason.empty()) << F.RateVsAzimuth.Reason;
    EXPECT_NEAR(F.AnisotropyPpm, T.AnisotropyPpm, 0.1 * T.AnisotropyPpm);
    EXPECT_LT(AzimuthDistance(F.StiffAxisDeg, T.StiffAxisDeg), 5.0);
    // The figures of the hours before the stall, to rounding.
    EXPECT_NEAR(F.AnisotropyPpm, B.AnisotropyPpm, 1e-9 * B.AnisotropyPpm);
    EXPECT_NEAR(F.StiffAxisDeg, B.StiffAxisDeg, 1e-9);
    EXPECT_NEAR(F.RateVsAzimuth.MeanDegPerHour, B.RateVsAzimuth.MeanDegPerHour, 1e-9);
    EXPECT_NEAR(F.RateVsAzimuth.AmplitudeDegPerHour, B.RateVsAzimuth.AmplitudeDegPerHour, 1e-9);
    for (int Bin = 0; Bin < AzimuthBinCount; ++Bin) {
      EXPECT_EQ(F.RateVsAzimuth.Bins[Bin].Swings, B.RateVsAzimuth.Bins[Bin].Swings) << Bin;
      EXPECT_EQ(F.RateVsAzimuth.Bins[Bin].Blocks, B.RateVsAzimuth.Bins[Bin].Blocks) << Bin;
    }
    // The stall's fourteen hours at one azimuth pull the plain fit's mean rate off by degrees an hour.
    EXPECT_GT(std::fabs(Plain.RateVsAzimuth.MeanDegPerHour - B.RateVsAzimuth.MeanDegPerHour), 1.0);
  }
}

}  // namespace
