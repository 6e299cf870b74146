#include "serve/serve_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "promtool.h"
#include "snapshot_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Text(const TServeSnapshot& S, int64_t Now = 50'000) {
  return FormatMetricsText(ServeMetrics(S, Now));
}

// Every figure in the units Prometheus wants, each from the console's own unit.
TEST(ServeMetrics, FiguresInBaseUnits) {
  const std::string T = Text(FullSnapshot(), 52'000);
  const char* Lines[] = {
      "precessa_up 1\n",
      "precessa_talking 1\n",
      "precessa_last_report_age_seconds 2.5\n",  // 49.5 s to 52 s
      "precessa_datagrams_total{outcome=\"handled\"} 1200\n",
      "precessa_datagrams_total{outcome=\"late\"} 3\n",
      "precessa_datagrams_total{outcome=\"ignored\"} 9\n",  // too short and wrong first byte
      "precessa_missed_messages_total 7\n",
      "precessa_missed_passes_total{detector=\"center_mag\"} 11\n",
      "precessa_missed_passes_total{detector=\"center_cap\"} 13\n",
      "precessa_missed_passes_total{detector=\"rim1\"} 17\n",
      "precessa_missed_passes_total{detector=\"rim2\"} 19\n",
      "precessa_log_write_errors_total 2\n",
      "precessa_log_lines_pending 5\n",
      "precessa_swings_total 42\n",
      "precessa_precession_angle_degrees -47.25\n",
      "precessa_semi_major_axis_meters 0.2304\n",
      "precessa_amplitude_meters 0.17125\n",  // measured, not the set-point
      "precessa_amplitude_setpoint_meters 0.23\n",
      "precessa_anisotropy_ppm 10.5\n",
      "precessa_stiff_axis_degrees 30.25\n",
      "precessa_semi_minor_axis_meters -0.0025\n",
      "precessa_period_seconds 4.001\n",      // 40010 ticks of 100 us
      "precessa_temperature_celsius -5.5\n",  // tenths of a degree
      "precessa_pressure_pascals 101320\n",   // tenths of a hectopascal
      "precessa_humidity_ratio 0.48\n",       // percent
      "precessa_precession_rate_degrees_per_hour{span=\"1h\"} -11.9\n",
      "precessa_precession_rate_degrees_per_hour{span=\"6h\"} -11.85\n",
      "precessa_precession_rate_degrees_per_hour{span=\"24h\"} -11.87\n",
      "precessa_expected_rate_degrees_per_hour -11.86\n",
      "precessa_expected_rate_stderr_degrees_per_hour 0.004\n",
      "precessa_precession_deviation_sigma{span=\"1h\"} -1.5\n",
      "precessa_precession_deviation_sigma{span=\"6h\"} 0.5\n",
      "precessa_precession_deviation_sigma{span=\"24h\"} -0.25\n",
      "precessa_zero_ellipse_rate_degrees_per_hour{span=\"1h\"} -11.875\n",
      "precessa_zero_ellipse_rate_degrees_per_hour{span=\"6h\"} -11.84\n",
      "precessa_zero_ellipse_rate_degrees_per_hour{span=\"24h\"} -11.86\n",
      "precessa_ellipse_slope_degrees_per_hour_per_millimeter{span=\"1h\"} 2.25\n",
      "precessa_ellipse_slope_degrees_per_hour_per_millimeter{span=\"6h\"} 1.875\n",
      "precessa_ellipse_slope_degrees_per_hour_per_millimeter{span=\"24h\"} 1.9\n",
      "precessa_plane_stalled 0\n",
  };
  for (const char* Line : Lines) EXPECT_THAT(T, HasSubstr(Line));
  EXPECT_THAT(T, Not(HasSubstr("since_talk")));
  // Only the three spans of the rate, not the span since talking began.
  size_t Rates = 0;
  for (size_t At = 0; (At = T.find("\nprecessa_precession_rate_degrees_per_hour{", At)) != std::string::npos; ++At)
    ++Rates;
  EXPECT_EQ(Rates, 3u);
}

// Each family has its HELP and TYPE right before its first sample, counters end in _total.
TEST(ServeMetrics, EveryFamilyHasHelpAndTypeFirst) {
  for (const TMetricFamily& F : ServeMetrics(FullSnapshot(), 50'000)) {
    SCOPED_TRACE(F.Name);
    const std::string T = FormatMetricsText({F});
    const std::string Type = F.Type == TMetricType::Counter ? "counter" : "gauge";
    EXPECT_EQ(T.rfind("# HELP " + F.Name + " ", 0), 0u);
    EXPECT_THAT(T, HasSubstr("\n# TYPE " + F.Name + " " + Type + "\n" + F.Name));
    EXPECT_EQ(F.Type == TMetricType::Counter, F.Name.size() > 6 && F.Name.substr(F.Name.size() - 6) == "_total");
  }
}

// A figure the console does not know yet has no sample and no family lines; the counters and the
// console's state are always there.
TEST(ServeMetrics, UnknownFiguresAreAbsent) {
  TServeSnapshot Fresh;
  const std::string T = Text(Fresh);
  for (const char* Absent :
       {"precessa_last_report_age_seconds", "precessa_precession_angle_degrees", "precessa_semi_major_axis_meters",
        "precessa_semi_minor_axis_meters", "precessa_period_seconds", "precessa_temperature_celsius",
        "precessa_pressure_pascals", "precessa_humidity_ratio", "precessa_precession_rate_degrees_per_hour",
        "precessa_expected_rate_degrees_per_hour", "precessa_amplitude_meters", "precessa_amplitude_setpoint_meters",
        "precessa_precession_deviation_sigma", "precessa_anisotropy_ppm", "precessa_stiff_axis_degrees",
        "precessa_zero_ellipse_rate_degrees_per_hour", "precessa_ellipse_slope_degrees_per_hour_per_millimeter",
        "precessa_plane_stalled"})
    EXPECT_THAT(T, Not(HasSubstr(Absent))) << Absent;
  for (const char* Present :
       {"precessa_up 1\n", "precessa_talking 0\n", "precessa_swings_total 0\n",
        "precessa_datagrams_total{outcome=\"handled\"} 0\n", "precessa_missed_passes_total{detector=\"rim2\"} 0\n"})
    EXPECT_THAT(T, HasSubstr(Present));

  // Spans still withheld (settling, filling) have no sample, even where a rate was fitted: only
  // the published span's rate and sigma; the expected rate of an unpublished hour stays absent.
  TServeSnapshot Some = FullSnapshot();
  Some.Precession.Spans[Span1h].Withheld = TWithheld::Settling;
  Some.Precession.Spans[Span24h].Withheld = TWithheld::Filling;
  const std::string S = Text(Some);
  EXPECT_THAT(S, HasSubstr("precessa_precession_rate_degrees_per_hour{span=\"6h\"}"));
  EXPECT_THAT(S, HasSubstr("precessa_precession_deviation_sigma{span=\"6h\"}"));
  EXPECT_THAT(S, HasSubstr("precessa_zero_ellipse_rate_degrees_per_hour{span=\"6h\"}"));
  EXPECT_THAT(S, HasSubstr("precessa_ellipse_slope_degrees_per_hour_per_millimeter{span=\"6h\"}"));
  EXPECT_THAT(S, Not(HasSubstr("{span=\"1h\"}")));
  EXPECT_THAT(S, Not(HasSubstr("{span=\"24h\"}")));
  EXPECT_THAT(S, Not(HasSubstr("precessa_expected_rate")));
  // A published span whose ellipse has not told its slope yet: its rates stay, the slope has no
  // sample.
  Some.Precession.Spans[Span6h].EllipseSlopeDegPerHourPerMm = UnknownFigure;
  EXPECT_THAT(Text(Some), HasSubstr("precessa_zero_ellipse_rate_degrees_per_hour{span=\"6h\"} -11.84\n"));
  EXPECT_THAT(Text(Some), Not(HasSubstr("precessa_ellipse_slope")));
  // No measured amplitude yet: no sample, while the set-point stays.
  Some.AmplitudeMm = UnknownFigure;
  EXPECT_THAT(Text(Some), Not(HasSubstr("precessa_amplitude_meters")));
  EXPECT_THAT(Text(Some), HasSubstr("precessa_amplitude_setpoint_meters 0.23\n"));
}

// The stall: 1 while the plane stands still, 0 while it turns, and no sample while the console
// has no latitude, where nothing says the plane should turn and no stall can be named.
TEST(ServeMetrics, PlaneStalledOnlyWhereTheLawTurnsThePlane) {
  TServeSnapshot LatitudeOnly;
  LatitudeOnly.Precession.LatitudeDeg = -33.9;
  TServeSnapshot NoLatitude = FullSnapshot();
  NoLatitude.Precession.LatitudeDeg = UnknownFigure;
  const struct {
    const char* Name;
    TServeSnapshot Snapshot;
    const char* Line;  // nullptr: no sample
  } Cases[] = {
      {"a fresh console", TServeSnapshot{}, nullptr},
      {"spans published, no latitude", NoLatitude, nullptr},
      {"a latitude, no swing yet", LatitudeOnly, "precessa_plane_stalled 0\n"},
      {"turning", FullSnapshot(), "precessa_plane_stalled 0\n"},
      {"stalled", StalledSnapshot(), "precessa_plane_stalled 1\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string T = Text(C.Snapshot);
    if (C.Line != nullptr)
      EXPECT_THAT(T, HasSubstr(std::string("# TYPE precessa_plane_stalled gauge\n") + C.Line));
    else
      EXPECT_THAT(T, Not(HasSubstr("precessa_plane_stalled")));
  }
  // A stalled plane's spans keep their figures: the rates and sigmas are measured all the same.
  EXPECT_THAT(Text(StalledSnapshot()), HasSubstr("precessa_precession_deviation_sigma{span=\"6h\"} 0.5\n"));
}

// A console talking to a controller that has never answered is as silent as one whose controller
// stopped: the age counts from the start of "Talk". Not talking and never heard: no age at all.
TEST(ServeMetrics, ANeverHeardControllersAgeCountsFromTalk) {
  TServeSnapshot S;
  S.Talking = true;
  S.TalkSinceSteadyMs = 10'000;
  EXPECT_THAT(Text(S, 71'500), HasSubstr("precessa_last_report_age_seconds 61.5\n"));
  EXPECT_THAT(Text(S, 71'500),
              HasSubstr("# HELP precessa_last_report_age_seconds Seconds since the console last "
                        "handled a report, or since \"Talk\" went on while no report has come yet.\n"));
  // Once a report has come, its own age, whenever Talk went on.
  S.LastReportSteadyMs = 70'000;
  EXPECT_THAT(Text(S, 71'500), HasSubstr("precessa_last_report_age_seconds 1.5\n"));
  TServeSnapshot Quiet;
  Quiet.TalkSinceSteadyMs = 10'000;  // not talking
  EXPECT_THAT(Text(Quiet, 71'500), Not(HasSubstr("precessa_last_report_age_seconds")));
}

// The age of the last report keeps growing between snapshots, on the server's clock.
TEST(ServeMetrics, ReportAgeGrowsWithTheServersClock) {
  TServeSnapshot S = FullSnapshot();
  EXPECT_THAT(Text(S, 49'500), HasSubstr("precessa_last_report_age_seconds 0\n"));
  EXPECT_THAT(Text(S, 49'500 + 180'250), HasSubstr("precessa_last_report_age_seconds 180.25\n"));
}

TEST(ServeMetrics, ValuesAsTheExpositionWritesThem) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1'000'000.0, "1000000"},
      {18446744073709551615.0, "18446744073709551616"},
      {1e300, "1e+300"},
      {-2.5e-7, "-2.5e-07"},
      {0.1, "0.1"},
      {-11.86, "-11.86"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatMetricValue(C.Value), C.Text) << C.Text;
}

// Prometheus's own checker finds nothing to complain about, with every figure known and with none.
TEST(ServeMetrics, PromtoolFindsNothingToComplainAbout) {
  for (const TServeSnapshot& S : {FullSnapshot(), TServeSnapshot{}}) {
    const TToolResult R = RunTool("promtool", {"check", "metrics"}, Text(S));
    EXPECT_EQ(R.ExitCode, 0) << R.Output;
    EXPECT_EQ(R.Output, "") << R.Output;
  }
}

}  // namespace
