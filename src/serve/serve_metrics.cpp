/*
 * Turns a snapshot into the metric families the face serves, and writes them in the Prometheus
 * text format. ServeMetrics fixes the names and the order of the families. A figure that is not
 * known gets a family with no samples rather than a zero; FormatMetricsText then leaves that
 * family out, while the JSON status writes it as null. A labelled family carries one sample per
 * label value, and FormatMetricValue gives each value its text.
 */
#include "serve/serve_metrics.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Returns a family without samples; the callers add them. An empty LabelName marks an unlabelled
// family, which FormatMetricsText writes without braces.
TMetricFamily Family(const char* Name, const char* Help, TMetricType Type, const char* LabelName = "") {
  TMetricFamily F;
  F.Name = Name;
  F.Help = Help;
  F.Type = Type;
  F.LabelName = LabelName;
  return F;
}

// Adds the single unlabelled sample only when Known holds and the value is not NaN; otherwise the
// family stays empty and is not exported. An infinite value still gets a sample.
TMetricFamily Gauge(const char* Name, const char* Help, bool Known, double Value) {
  TMetricFamily F = Family(Name, Help, TMetricType::Gauge);
  if (Known && !std::isnan(Value)) F.Samples.push_back({"", Value});
  return F;
}

// A counter always carries its sample, zero included, so it appears in the exposition from the
// first snapshot on.
TMetricFamily Counter(const char* Name, const char* Help, uint64_t Value) {
  TMetricFamily F = Family(Name, Help, TMetricType::Counter);
  F.Samples.push_back({"", static_cast<double>(Value)});
  return F;
}

// Label values are ours and plain; the escapes keep the exposition valid whatever they hold.
std::string EscapedLabelValue(const std::string& Value) {
  std::string Out;
  for (const char C : Value) {
    if (C == '\\' || C == '"') Out += '\\';
    if (C == '\n') {
      Out += "\\n";
      continue;
    }
    Out += C;
  }
  return Out;
}

}  // namespace

// The families are pushed in a fixed order, which is also their order in the exposition and in the
// JSON; NowSteadyMs is used only for the age of the last report.
std::vector<TMetricFamily> ServeMetrics(const TServeSnapshot& S, int64_t NowSteadyMs) {
  std::vector<TMetricFamily> All;
  const TLinkAccounting& A = S.Accounting;
  All.push_back(Gauge("precessa_up", "1 while the console runs and serves.", true, 1));
  All.push_back(Gauge("precessa_talking", "1 while \"Talk\" is ticked and the console exchanges with the controller.",
                      true, S.Talking ? 1 : 0));
  const bool ReportSeen = S.LastReportSteadyMs >= 0;
  // A console talking to a controller that has never answered is as silent as one whose controller
  // has stopped: its age counts from the start of "Talk".
  const bool TalkingUnheard = !ReportSeen && S.Talking && S.TalkSinceSteadyMs >= 0;
  const int64_t Since = ReportSeen ? S.LastReportSteadyMs : S.TalkSinceSteadyMs;
  // Example: "Talk" went on at 10000, no report has come, and now is 25500, so Since is 10000 and
  // the age is 15.5 s; with a report noticed at 24000 the age is 1.5 s instead. The max with 0
  // keeps a snapshot stamped after NowSteadyMs from giving a negative age.
  All.push_back(Gauge("precessa_last_report_age_seconds",
                      "Seconds since the console last handled a report, or since \"Talk\" went on while no report "
                      "has come yet.",
                      ReportSeen || TalkingUnheard,
                      static_cast<double>(std::max<int64_t>(0, NowSteadyMs - Since)) / 1000.0));

  // The ignored count comes from the accounting's Ignored(), not from a stored field.
  TMetricFamily Datagrams = Family("precessa_datagrams_total", "Datagrams received from the controller, by outcome.",
                                   TMetricType::Counter, "outcome");
  Datagrams.Samples = {{"handled", static_cast<double>(A.Handled)},
                       {"late", static_cast<double>(A.Late)},
                       {"ignored", static_cast<double>(A.Ignored())}};
  All.push_back(Datagrams);
  All.push_back(
      Counter("precessa_missed_messages_total", "Reports lost in gaps of the report sequence numbers.", A.Missed));
  TMetricFamily Passes = Family("precessa_missed_passes_total", "Passes the controller reported missed, by detector.",
                                TMetricType::Counter, "detector");
  Passes.Samples = {{"center_mag", static_cast<double>(A.MissedCenter_Mag)},
                    {"center_cap", static_cast<double>(A.MissedCenter_Cap)},
                    {"rim1", static_cast<double>(A.MissedRim1_Mag)},
                    {"rim2", static_cast<double>(A.MissedRim2_Mag)}};
  All.push_back(Passes);
  All.push_back(Counter("precessa_log_write_errors_total", "Log lines that could not be written.", S.LogWriteErrors));
  All.push_back(Gauge("precessa_log_lines_pending", "Log lines kept in memory because they could not be written yet.",
                      true, static_cast<double>(S.LogLinesPending)));
  All.push_back(Counter("precessa_swings_total", "Swing records written to the data log.", S.SwingRecords));

  // The swing figures have samples only once a swing has been recorded; millimetres are divided by
  // 1000 to give metres, so 12.31 mm becomes 0.01231.
  All.push_back(Gauge("precessa_precession_angle_degrees", "Precession angle of the swing plane at the last swing.",
                      S.HaveRecord, S.PrecessionAngle_Degrees));
  All.push_back(Gauge("precessa_semi_major_axis_meters",
                      "Semi-major axis of the swing ellipse as the data log's Major column: the amplitude's set-point "
                      "while amplitude control is on.",
                      S.HaveRecord, S.EllipseMajorAxis_mm / 1000.0));
  All.push_back(Gauge("precessa_amplitude_meters",
                      "Amplitude of the swing measured from the rim crossings or the calibrated position sensors.",
                      S.HaveRecord, S.AmplitudeMm / 1000.0));
  // A set-point of zero or below leaves the set-point without a sample.
  All.push_back(Gauge("precessa_amplitude_setpoint_meters", "Amplitude the amplitude control holds the swing at.",
                      S.SetPointAmplitudeMm > 0, S.SetPointAmplitudeMm / 1000.0));
  All.push_back(Gauge("precessa_semi_minor_axis_meters",
                      "Signed semi-minor axis of the swing ellipse, as the data log's Minor column: positive while "
                      "the bob circulates counter-clockwise seen from above, negative clockwise.",
                      S.HaveRecord, S.EllipseMinorAxis_mm / 1000.0));
  // Ticks become seconds through the snapshot's rate: 40001 ticks at 10000 per second give 4.0001
  // s. A zero period has no sample.
  All.push_back(Gauge("precessa_period_seconds", "Period of the pendulum measured by the detector the drive follows.",
                      S.PeriodTime_Ticks > 0, S.PeriodTime_Ticks / S.TicksPerSecond));
  // The climate figures come from the controller's integer units, and they have samples only once
  // a report has been noticed: 215 tenths of a degree give 21.5, 10132 tenths of a hectopascal
  // give 101320 Pa, and 45 percent gives 0.45.
  All.push_back(Gauge("precessa_temperature_celsius", "Air temperature at the controller.", ReportSeen,
                      S.BME_Temperature / 10.0));
  All.push_back(Gauge("precessa_pressure_pascals", "Air pressure at the controller.", ReportSeen, S.BME_Baro * 10.0));
  All.push_back(Gauge("precessa_humidity_ratio", "Relative humidity at the controller, 0 to 1.", ReportSeen,
                      S.BME_Hygro / 100.0));

  TMetricFamily Rates =
      Family("precessa_precession_rate_degrees_per_hour", "Measured precession rate of the swing plane over the span.",
             TMetricType::Gauge, "span");
  // Only the 1h, 6h and 24h spans are exported as metrics; each entry pairs the label with its
  // span index.
  const struct {
    const char* Label;
    TPrecessionSpan Span;
  } Spans[] = {{"1h", Span1h}, {"6h", Span6h}, {"24h", Span24h}};
  // A span has figures once its non-settling swings fill 90 % of it; until then no sample.
  TMetricFamily Sigmas = Family("precessa_precession_deviation_sigma",
                                "Measured minus expected precession rate over the span, in units of their combined "
                                "standard error; beyond 3 the span is not consistent with the law.",
                                TMetricType::Gauge, "span");
  TMetricFamily ZeroEllipse =
      Family("precessa_zero_ellipse_rate_degrees_per_hour",
             "Precession rate the swing plane would have over the span without its ellipse: the measured rate less "
             "the ellipse's whole effect (Airy's precession and the drive's turn); the law compares it with "
             "Foucault's rate.",
             TMetricType::Gauge, "span");
  TMetricFamily EllipseSlopes =
      Family("precessa_ellipse_slope_degrees_per_hour_per_millimeter",
             "The pendulum's own change of precession rate per millimeter of signed semi-minor axis over the span "
             "(Airy's precession and the drive's turn together), measured from its swings.",
             TMetricType::Gauge, "span");
  // Adds a labelled sample only for a finite value, so a NaN or infinite figure leaves that span's
  // label out of the family.
  const auto AddKnown = [](TMetricFamily& F, const char* Label, double Value) {
    if (std::isfinite(Value)) F.Samples.push_back({Label, Value});
  };
  // An unpublished span adds nothing to any of the four families. A published span adds its rate
  // only when the measurement is known, and each other figure only when it is finite, so 1h may
  // already have samples while 24h has none.
  for (const auto& Sp : Spans) {
    const TPrecessionSpanFigures& F = S.Precession.Spans[Sp.Span];
    if (!F.Published()) continue;
    if (F.Measured.Known()) Rates.Samples.push_back({Sp.Label, F.Measured.RateDegPerHour});
    AddKnown(Sigmas, Sp.Label, F.DeviationSigma);
    AddKnown(ZeroEllipse, Sp.Label, F.ZeroEllipseDegPerHour);
    AddKnown(EllipseSlopes, Sp.Label, F.EllipseSlopeDegPerHourPerMm);
  }
  // Sigmas is filled in the loop above but pushed after the expected rate, so the exposition
  // reads: rates, zero-ellipse rates, slopes, the expected rate and its error, then the
  // deviations.
  All.push_back(Rates);
  All.push_back(ZeroEllipse);
  All.push_back(EllipseSlopes);
  // The expected rate and its standard error come from the one-hour span alone, and they have
  // samples only while that span is published.
  const TPrecessionSpanFigures& Hour = S.Precession.Spans[Span1h];
  All.push_back(Gauge("precessa_expected_rate_degrees_per_hour",
                      "Precession rate expected at the site over the last hour: Foucault's law plus the ellipse's "
                      "whole effect (Airy's precession and the drive's turn).",
                      Hour.Published(), Hour.ExpectedDegPerHour));
  All.push_back(Gauge("precessa_expected_rate_stderr_degrees_per_hour",
                      "Standard error of the expected precession rate over the last hour.", Hour.Published(),
                      Hour.ExpectedStdErrDegPerHour));
  All.push_back(Sigmas);
  // A stall is named only where the law would turn the plane, so without a latitude it has no sample.
  All.push_back(Gauge("precessa_plane_stalled",
                      "1 while the swing plane has stood at one azimuth for an hour or more although the Earth would "
                      "have turned it: the ellipse's precession cancels the Earth's.",
                      std::isfinite(S.Precession.LatitudeDeg), S.Precession.Stalled ? 1 : 0));
  // Passed as known, but the snapshot holds NaN until the suspension figures exist, and Gauge
  // drops NaN, so these gauges have no sample until then.
  All.push_back(Gauge("precessa_anisotropy_ppm",
                      "Frequency split of the suspension between its stiff axis and across it, from the last day of "
                      "swings, in parts per million.",
                      true, S.AnisotropyPpm));
  All.push_back(Gauge("precessa_stiff_axis_degrees",
                      "Azimuth of the suspension's stiff axis, counter-clockwise from East, modulo 180.", true,
                      S.StiffAxisDeg));
  All.push_back(Gauge("precessa_settling", "1 while the running averages settle and no figure takes the swings.",
                      S.HaveRecord, S.Settling ? 1 : 0));
  return All;
}

// Whole values below 1e15 in magnitude are printed by %.0f without a fraction, so 3.0 prints as 3
// and -7.0 as -7. Other values go through to_chars, which gives the shortest text that reads back
// as the same double: 4.0001 stays 4.0001, and 1e20 prints as 1e+20.
std::string FormatMetricValue(double Value) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value > 0 ? "+Inf" : "-Inf";
  // Negative zero compares equal to 0, so it also prints as 0.
  if (Value == 0) return "0";
  char Buffer[64];
  if (Value == std::trunc(Value) && std::fabs(Value) < 1e15) {
    std::snprintf(Buffer, sizeof Buffer, "%.0f", Value);
    return Buffer;
  }
  const auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  // If to_chars reports an error, NaN is written rather than a partial number.
  return Ec == std::errc() ? std::string(Buffer, End) : "NaN";
}

// Example: a family precessa_datagrams_total, labelled by outcome and holding the sample handled =
// 61, is written as its HELP line, its TYPE line with "counter", and then
// precessa_datagrams_total{outcome="handled"} 61.
std::string FormatMetricsText(const std::vector<TMetricFamily>& Families) {
  std::string Out;
  for (const TMetricFamily& F : Families) {
    // An empty family, one whose figure is not known yet, loses its HELP and TYPE lines too.
    if (F.Samples.empty()) continue;
    Out += "# HELP " + F.Name + " " + F.Help + "\n";
    Out += "# TYPE " + F.Name + (F.Type == TMetricType::Counter ? " counter\n" : " gauge\n");
    for (const TMetricSample& S : F.Samples) {
      Out += F.Name;
      if (!F.LabelName.empty()) Out += "{" + F.LabelName + "=\"" + EscapedLabelValue(S.LabelValue) + "\"}";
      Out += " " + FormatMetricValue(S.Value) + "\n";
    }
  }
  return Out;
}
