// The report from the precise swing rows beside the data logs: runs of the suspension's small
// pendulum written as a data log (the console's rounded figures) with its rows beside it. The
// rows' hours reach the standard error the console reaches and give the live figures for the same
// swings; a log set without rows falls back and says so; settling swings stay out of every fit;
// the suspension's figures come out of the rows; a plane held by its support is named a stall.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>

#include "analysis/data_log_zone.h"
#include "analysis/span_figures.h"
#include "analysis/suspension_pendulum.h"
#include "analysis/swing_row_reader.h"
#include "log_writer.h"
#include "report/precise_rows.h"
#include "report_rig.h"

namespace {

constexpr double Latitude = 52;

// The trial's swings written as a data log from 2026-03-10 10:00 local time, with their precise
// rows beside it when Rows is set. The rows' times are moved to that start, as the console would
// stamp them; the data log gets the same swings rounded as the console writes them.
struct TTrialLogs {
  TTrialLogs(const TPendulumTrial& Trial, bool WithRows) : Writer(Dir.Str()) {
    Swings = SimulateSwings(Trial);
    const TLocalTime Start{2026, 3, 10, 10, 0, 0, 0};
    const TLogTimeMs StartLocal = *LogTimeOf(2026, 3, 10, 10, 0, 0, 0);
    const int64_t First = Swings.front().RealTimeMs;
    Writer.NewSet(Start);
    for (TSwingRow& Row : Swings) {
      const int64_t Into = Row.RealTimeMs - First + 1000;
      Row.RealTimeMs = Zone.FirstMomentOf(StartLocal + Into);
      Row.UtcOffsetMinutes = static_cast<int32_t>(Zone.OffsetAt(Row.RealTimeMs) / 60000);
      Writer.Swing(After(Start, static_cast<double>(Into) / 1000), Row.AngleDeg, std::round(Row.SemiMajorMm),
                   std::round(Row.SemiMinorMm), static_cast<int>(std::lround(Row.TemperatureC * 10)));
    }
    if (WithRows) {
      std::ofstream Out(SwingRowPathOf(Writer.DataLog()));
      Out << SwingRowHeader << "\n";
      for (const TSwingRow& Row : Swings) Out << FormatSwingRow(Row) << "\n";
    }
  }
  TTempDir Dir, Out;
  TLocalZone Zone;
  TLogWriter Writer;
  std::vector<TSwingRow> Swings;
};

// A row as the figures take it, timed from Origin.
TSwingSample SampleOf(const TSwingRow& R, int64_t Origin) {
  TSwingSample S;
  S.TimeS = static_cast<double>(R.RealTimeMs - Origin) / 1000;
  S.AngleDeg = R.AngleDeg;
  S.SemiMajorMm = R.SemiMajorMm;
  S.SemiMinorMm = R.SemiMinorMm;
  S.PeriodS = R.PeriodS;
  S.AmplitudeMm = R.AmplitudeMm;
  S.Settling = R.Settling;
  return S;
}

// The figures the console's window gives for the rows of [Begin, End) (ms), timed from Origin,
// with the ellipse's terms of all rows before End as the prior, as the console's short spans take
// their since-talk span's.
TPrecessionSpanFigures LiveFigures(const std::vector<TSwingRow>& Rows, int64_t Origin, int64_t Begin, int64_t End) {
  std::vector<TSwingSample> Samples;
  TSpanAccumulator SoFar(0, Latitude);
  for (const TSwingRow& R : Rows) {
    if (R.RealTimeMs >= End) continue;
    SoFar.Add(SampleOf(R, Origin));
    if (R.RealTimeMs >= Begin) Samples.push_back(SampleOf(R, Origin));
  }
  const TPrecessionSpanFigures Whole = SoFar.Figures(0);
  const bool Prior = Whole.Published() && Whole.EllipseTerms.Known();
  const double BeginS = static_cast<double>(Begin - Origin) / 1000;
  const double EndS =
      std::min(static_cast<double>(End - Origin) / 1000, static_cast<double>(Rows.back().RealTimeMs - Origin) / 1000);
  return SpanFigures(Samples, Latitude, std::max(0.0, BeginS), EndS, PreciseAxisResolutionMm,
                     Prior ? &Whole.EllipseTerms : nullptr);
}

struct TRowsCase {
  const char* Name;
  bool Rows;
  int SettlingSwings;
  const char* Source;
};

class PreciseRows : public ::testing::TestWithParam<TRowsCase> {};

// Three hours: the rows' hourly rates with their honest errors and equal to the live figures; the data log
// alone falls back and says so; settling rows, broken on purpose, leave no trace in a fit.
TEST_P(PreciseRows, HoursFromTheRowsOrTheDataLog) {
  const TRowsCase C = GetParam();
  TPendulumTrial Trial;
  Trial.Hours = 3.1;
  Trial.SettlingSwings = C.SettlingSwings;
  TTrialLogs Logs(Trial, C.Rows);
  // A settling swing's figures are not to be trusted: make that plain.
  for (TSwingRow& Row : Logs.Swings)
    if (Row.Settling) Row.AngleDeg = std::fmod(Row.AngleDeg + 40, 180.0), Row.SemiMinorMm += 6;
  if (C.Rows) {
    std::ofstream Out(SwingRowPathOf(Logs.Writer.DataLog()));
    Out << SwingRowHeader << "\n";
    for (const TSwingRow& Row : Logs.Swings) Out << FormatSwingRow(Row) << "\n";
  }
  const TReportResult R = RunReportWith({"--latitude", "52", Logs.Writer.Folder()}, Logs.Out.Path() / "r");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const nlohmann::json J = R.Summary();
  EXPECT_EQ(J["source"], C.Source);
  EXPECT_EQ(J["precise_row_files"], C.Rows ? 1 : 0) << R.Err << J["bad_lines"].dump();
  const std::string Page = R.File("report.html");
  EXPECT_NE(Page.find(C.Rows ? "swings from the precise rows of 1 file" : "the data logs alone"), std::string::npos);
  ASSERT_GE(J["hourly"].size(), 3u);
  // The live path gets the swings as the rows file holds them.
  const std::vector<TSwingRow> Written =
      C.Rows ? ReadSwingRowFile(SwingRowPathOf(Logs.Writer.DataLog())).Rows : std::vector<TSwingRow>{};
  const int64_t Origin = Logs.Swings.front().RealTimeMs;
  int Published = 0;
  for (size_t H = 0; H < 3; ++H) {
    const nlohmann::json& Hour = J["hourly"][H];
    SCOPED_TRACE(Hour["start"].get<std::string>());
    EXPECT_EQ(Hour["source"], C.Source);
    if (!C.Rows) {
      EXPECT_TRUE(Hour["rate_deg_per_h"].is_number()) << Hour.dump();
      continue;
    }
    const int64_t Begin = Origin - 1000 + static_cast<int64_t>(H) * 3600000;
    const TPrecessionSpanFigures Live = LiveFigures(Written, Origin, Begin, Begin + 3600000);
    // An hour the settling swings fill in part is withheld, live and in the report.
    ASSERT_EQ(Hour["withheld"].is_null(), Live.Published()) << Hour.dump();
    if (!Live.Published()) continue;
    ++Published;
    // The test pendulum's plane wanders (the drive's uneven pulses turn it a little at each
    // swing), which leaves an hour's rate an error of about 0.15 deg/h over many runs.
    EXPECT_LE(Hour["rate_stderr_deg_per_h"].get<double>(), 0.3);
    EXPECT_NEAR(Hour["rate_deg_per_h"].get<double>(), Live.Measured.RateDegPerHour, 1e-4);
    EXPECT_NEAR(Hour["rate_stderr_deg_per_h"].get<double>(), Live.Measured.StdErrDegPerHour, 1e-4);
    EXPECT_NEAR(Hour["expected_deg_per_h"].get<double>(), Live.ExpectedDegPerHour, 1e-4);
    EXPECT_NEAR(Hour["zero_ellipse_rate_deg_per_h"].get<double>(), Live.ZeroEllipseDegPerHour, 1e-4);
    EXPECT_NEAR(Hour["ellipse_factor"].get<double>(), Live.EllipseFactor, 1e-3);
    EXPECT_NEAR(Hour["minor_axis_mm"].get<double>(), Live.MinorAxisMm, 1e-4);
    EXPECT_NEAR(Hour["deviation_sigma"].get<double>(), Live.DeviationSigma, 1e-2);
    EXPECT_EQ(Hour["consistent_with_law"], Live.Consistent);
  }
  if (C.Rows) {
    EXPECT_GE(Published, 2);
  }
  // The whole run: the settling swings (their angles turned by 40 degrees) counted, and the rate
  // and Airy's mean those of the other swings alone.
  EXPECT_EQ(J["settling_swings"], C.Rows ? C.SettlingSwings : 0);
  if (C.Rows) {
    // As the report's whole run: no length, so nothing withheld for the settling time.
    TSpanAccumulator Steady(0, Latitude);
    for (const TSwingRow& R : Written)
      if (!R.Settling) Steady.Add(SampleOf(R, Origin));
    const TPrecessionSpanFigures Live = Steady.Figures(0);
    EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Live.Measured.RateDegPerHour, 1e-4);
    EXPECT_NEAR(J["airy_deg_per_h"].get<double>(), Live.AiryDegPerHour, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(Report, PreciseRows,
                         ::testing::Values(TRowsCase{"Rows", true, 20, "rows"},
                                           TRowsCase{"RowsWithLongSettling", true, 300, "rows"},
                                           TRowsCase{"DataLogAlone", false, 20, "data_log"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TSuspensionCase {
  const char* Name;
  double AnisotropyPpm;
  double StiffAxisDeg;
};

class ReportSuspension : public ::testing::TestWithParam<TSuspensionCase> {};

// Sixteen hours at 52 degrees: the split and the stiff axis found from the rows (within 20 % and
// 10 degrees), an ideal suspension's split consistent with none.
TEST_P(ReportSuspension, SixteenHours) {
  const TSuspensionCase C = GetParam();
  TPendulumTrial Trial;
  Trial.Hours = 16;
  Trial.AnisotropyPpm = C.AnisotropyPpm;
  Trial.StiffAxisDeg = C.StiffAxisDeg;
  TTrialLogs Logs(Trial, true);
  const TReportResult R = RunReportWith({"--latitude", "52", Logs.Writer.Folder()}, Logs.Out.Path() / "r");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const nlohmann::json S = R.Summary()["suspension"];
  EXPECT_EQ(S["source"], "rows");
  ASSERT_TRUE(S["anisotropy_ppm"].is_number()) << S["reasons"].dump();
  const double Split = S["anisotropy_ppm"], SplitErr = S["anisotropy_ppm_stderr"];
  if (C.AnisotropyPpm > 0) {
    EXPECT_NEAR(Split, C.AnisotropyPpm, 0.2 * C.AnisotropyPpm);
    ASSERT_TRUE(S["stiff_axis_deg"].is_number()) << S["reasons"].dump();
    EXPECT_LT(std::fabs(std::remainder(S["stiff_axis_deg"].get<double>() - C.StiffAxisDeg, 180.0)), 10.0);
    EXPECT_TRUE(S["rate_vs_azimuth"]["amplitude_deg_per_h"].is_number());
  } else {
    EXPECT_LT(Split, 3 * SplitErr);
    EXPECT_TRUE(S["stiff_axis_deg"].is_null());
    EXPECT_EQ(S["reasons"]["stiff_axis"], "the split is not distinguishable from zero");
  }
  const std::string Page = R.File("report.html");
  EXPECT_NE(Page.find("<h2 id=\"suspension\">The suspension</h2>"), std::string::npos);
  EXPECT_EQ(XmlLint(Logs.Out.Path() / "r" / "report.html"), "");
}

INSTANTIATE_TEST_SUITE_P(Report, ReportSuspension,
                         ::testing::Values(TSuspensionCase{"Anisotropic", 10, 30}, TSuspensionCase{"Ideal", 0, 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A run too short for the plane to turn 90 degrees, and a log set without rows: every figure
// withheld with its reason, in summary.json and on the page.
TEST(ReportSuspension, WithheldWithTheirReasons) {
  TPendulumTrial Trial;
  Trial.Hours = 1;
  for (const bool Rows : {true, false}) {
    SCOPED_TRACE(Rows ? "rows" : "no rows");
    TTrialLogs Logs(Trial, Rows);
    const TReportResult R = RunReportWith({"--latitude", "52", Logs.Writer.Folder()}, Logs.Out.Path() / "r");
    ASSERT_EQ(R.Status, 0) << R.Err;
    const nlohmann::json S = R.Summary()["suspension"];
    for (const char* Key : {"anisotropy_ppm", "stiff_axis_deg", "ellipse_damping_s", "period_ppm_per_k"})
      EXPECT_TRUE(S[Key].is_null()) << Key;
    const std::string Reason = S["reasons"]["anisotropy"];
    EXPECT_NE(Reason.find(Rows ? "degrees needed" : "no precise swing rows"), std::string::npos) << Reason;
    EXPECT_NE(R.File("report.html").find("---- (" + Reason), std::string::npos);
  }
}

// 40 ppm at 30 degrees with the drive's damping of half an hour: the ellipse the support opens in
// the quarter counter-clockwise of the stiff axis holds the plane near 105 degrees to the end of
// the run. Started at 170 it stalls after 3 hours, before it has swept the 90 degrees the
// suspension's figures need; started at 40 it sweeps some 120 degrees first, and the support's
// stiff axis is known and named as what holds it.
TEST(ReportStalls, APlaneHeldByItsSupport) {
  struct TCase {
    const char* Name;
    double StartAzimuthDeg, Hours;
    bool Swept;
  };
  for (const TCase C : {TCase{"stalls early", 170, 8, false}, TCase{"stalls after sweeping", 40, 20, true}}) {
    SCOPED_TRACE(C.Name);
    TPendulumTrial Trial;
    Trial.AnisotropyPpm = 40;
    Trial.StiffAxisDeg = 30;
    Trial.StartAzimuthDeg = C.StartAzimuthDeg;
    Trial.Hours = C.Hours;
    TTrialLogs Logs(Trial, true);
    const TReportResult R = RunReportWith({"--latitude", "52", Logs.Writer.Folder()}, Logs.Out.Path() / "r");
    ASSERT_EQ(R.Status, 0) << R.Err;
    const nlohmann::json J = R.Summary();
    // Where the simulated plane stood: its mean angle over the run's last hour.
    double Sum = 0, Count = 0;
    for (const TSwingRow& Row : Logs.Swings)
      if (Row.RealTimeMs >= Logs.Swings.back().RealTimeMs - 3600'000) Sum += Row.AngleDeg, Count += 1;
    const double Stood = Sum / Count;
    const nlohmann::json& S = J["stall"];
    ASSERT_TRUE(S.is_object()) << J["stalls"].dump();
    EXPECT_LT(std::fabs(std::remainder(S["azimuth_deg"].get<double>() - Stood, 180.0)), 10.0) << Stood;
    EXPECT_EQ(S["ongoing"], true);
    EXPECT_EQ(S["to"], J["last"]);
    EXPECT_GT(S["hours"].get<double>(), C.Hours - 7);
    // A positive minor axis holds the plane against the northern Earth's clockwise turn.
    EXPECT_GT(S["minor_axis_mm"].get<double>(), 3 * S["minor_axis_stderr_mm"].get<double>());
    ASSERT_FALSE(J["stalls"].empty());
    EXPECT_EQ(J["stalls"].back(), S);
    for (size_t K = 1; K < J["stalls"].size(); ++K)
      EXPECT_LT(J["stalls"][K - 1]["to"].get<std::string>(), J["stalls"][K]["from"].get<std::string>());

    // Every hour at least half in a stall is stalled, and no stalled hour is counted off the law.
    int Published = 0, Off = 0, Stalled = 0;
    for (const nlohmann::json& H : J["hourly"]) {
      SCOPED_TRACE(H["start"].get<std::string>());
      if (!H["withheld"].is_null()) continue;
      ++Published;
      Off += H["verdict"] == "off the law" ? 1 : 0;
      Stalled += H["verdict"] == "stalled" ? 1 : 0;
      EXPECT_EQ(H["verdict"] == "stalled", H["stalled_share"].get<double>() >= 0.5);
    }
    EXPECT_GE(Stalled, static_cast<int>(C.Hours) - 8);
    const std::string Page = R.File("report.html");
    std::smatch M;
    ASSERT_TRUE(
        std::regex_search(Page, M,
                          std::regex("(\\d+) of (\\d+) clock hours with swings have figures; (\\d+) (is|are) off "
                                     "the law by more than 3 sigma; (\\d+) (is|are) stalled")));
    EXPECT_EQ(std::stoi(M[1]), Published);
    EXPECT_EQ(std::stoi(M[3]), Off);
    EXPECT_EQ(std::stoi(M[5]), Stalled);
    EXPECT_NE(Page.find("<table class=\"stalls\">"), std::string::npos);
    EXPECT_EQ(XmlLint(Logs.Out.Path() / "r" / "report.html"), "");

    // The suspension's figures leave the stall's swings out, and say why they wait.
    const nlohmann::json& Su = J["suspension"];
    EXPECT_GT(Su["stalled_swings"].get<int>(), 0);
    if (!C.Swept) {
      const std::string Reason = Su["reasons"]["anisotropy"];
      EXPECT_EQ(Reason.rfind("the plane stalled near ", 0), 0u) << Reason;
      EXPECT_NE(Reason.find("too little azimuth to fit"), std::string::npos) << Reason;
      EXPECT_EQ(S["held_by"], "an ellipse the drive or the support feeds");
      EXPECT_NE(Page.find("---- (" + Reason), std::string::npos);
      continue;
    }
    ASSERT_TRUE(Su["stiff_axis_deg"].is_number()) << Su["reasons"].dump();
    double Axis = NAN;
    ASSERT_EQ(
        std::sscanf(S["held_by"].get<std::string>().c_str(), "an anisotropic support (stiff axis near %lf deg)", &Axis),
        1)
        << S["held_by"];
    EXPECT_LT(std::fabs(std::remainder(Axis - Trial.StiffAxisDeg, 180.0)), 10.0);
  }
}

}  // namespace
