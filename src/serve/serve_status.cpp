/*
 * Builds the /api/status JSON from a snapshot. The figures come from ServeMetrics, the same table
 * that feeds /metrics, and are reshaped: an unlabelled family becomes a single number or null, and
 * a labelled one becomes an object keyed by its label values. Beside them go all the precession
 * spans with their verdicts, the stall, the latest record with its column order, the memo lines,
 * and the link's controller and no-report line, written as one compact object.
 */
#include "serve/serve_status.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>

#include "analysis/precession_text.h"
#include "logging/u_logging.h"
#include "serve/serve_metrics.h"

namespace {

// Reads the bytes as UTF-8 with an explicit size, so a zero byte inside the text does not cut it
// short.
QString Text(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

// A record's value: a number where it reads as one whole, else its text (the status word is
// hexadecimal and stays text).
QJsonValue RecordValue(const std::string& Name, const std::string& Value) {
  long long Number = 0;
  const auto [End, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), Number);
  if (Name != "Status" && Ec == std::errc() && End == Value.data() + Value.size())
    return QJsonValue(static_cast<double>(Number));
  return QJsonValue(Text(Value));
}

// JSON has no NaN or infinity, so any non-finite value becomes null.
QJsonValue Number(double Value) {
  return std::isfinite(Value) ? QJsonValue(Value) : QJsonValue(QJsonValue::Null);
}

// A span's figures as the page shows them: published figures with the verdict ("stalled" while
// the plane stands still), or why they are withheld.
QJsonObject SpanJson(const TPrecessionSpanFigures& F, bool Stalled) {
  // An unpublished span still reports why it is withheld and its swing count, but every figure in
  // it is null, and its verdict is the unknown-figure text.
  const bool P = F.Published();
  const auto Shown = [P](double Value) { return Number(P ? Value : UnknownFigure); };
  return QJsonObject{{"published", P},
                     {"withheld", Text(WithheldReasonText(F))},
                     {"swings", F.Measured.Swings},
                     {"rate_deg_per_h", Shown(F.Measured.RateDegPerHour)},
                     {"rate_stderr_deg_per_h", Shown(F.Measured.StdErrDegPerHour)},
                     {"expected_deg_per_h", Shown(F.ExpectedDegPerHour)},
                     {"expected_stderr_deg_per_h", Shown(F.ExpectedStdErrDegPerHour)},
                     {"zero_ellipse_deg_per_h", Shown(F.ZeroEllipseDegPerHour)},
                     {"zero_ellipse_stderr_deg_per_h", Shown(F.ZeroEllipseStdErrDegPerHour)},
                     {"ellipse_slope_deg_per_h_per_mm", Shown(F.EllipseSlopeDegPerHourPerMm)},
                     {"ellipse_slope_stderr_deg_per_h_per_mm", Shown(F.EllipseSlopeStdErrDegPerHourPerMm)},
                     {"airy_slope_deg_per_h_per_mm", Shown(F.AirySlopeDegPerHourPerMm)},
                     {"minor_axis_mm", Shown(F.MinorAxisMm)},
                     {"minor_axis_stderr_mm", Shown(F.MinorAxisStdErrMm)},
                     {"deviation_percent", Shown(F.DeviationPercent)},
                     {"deviation_sigma", Shown(F.DeviationSigma)},
                     {"verdict", Text(P ? VerdictText(F, Stalled) : std::string(UnknownFigureText))}};
}

// The stall going on: where the plane stands, for how long so far, the minor axis that holds it;
// null while the plane turns.
QJsonValue StallJson(const TPrecessionFigures& F) {
  if (!F.Stalled) return QJsonValue(QJsonValue::Null);
  return QJsonObject{{"azimuth_deg", Number(F.StallAzimuthDeg)},
                     {"hours", Number(F.StallHours)},
                     {"minor_axis_mm", Number(F.StallMinorAxisMm)}};
}

}  // namespace

QByteArray FormatStatusJson(const TServeSnapshot& S, int64_t NowSteadyMs) {
  QJsonObject Metrics;
  // Every family gets a key, empty ones included, so the set of keys stays the same whether or not
  // a figure is known: an empty unlabelled family is null, and an empty labelled one is an empty
  // object.
  for (const TMetricFamily& F : ServeMetrics(S, NowSteadyMs)) {
    if (F.LabelName.empty()) {
      Metrics.insert(Text(F.Name), F.Samples.empty() ? QJsonValue(QJsonValue::Null) : Number(F.Samples.front().Value));
    } else {
      QJsonObject ByLabel;
      for (const TMetricSample& Sample : F.Samples) ByLabel.insert(Text(Sample.LabelValue), Number(Sample.Value));
      Metrics.insert(Text(F.Name), ByLabel);
    }
  }

  // Null until the first swing has been recorded. QJsonObject keeps its keys sorted, so the
  // columns array is what carries the data log's order.
  QJsonValue Record(QJsonValue::Null);
  if (S.HaveRecord) {
    QJsonObject Fields;
    QJsonArray Columns;
    for (const auto& [Name, Value] : S.LastRecord.Fields) {
      Fields.insert(Text(Name), RecordValue(Name, Value));
      Columns.append(Text(Name));
    }
    Record = QJsonObject{{"time", Text(S.LastRecord.Stamp)}, {"fields", Fields}, {"columns", Columns}};
  }

  QJsonArray Memo;
  for (const std::string& Line : S.Memo) Memo.append(Text(Line));

  QJsonObject Precession;
  // The names follow the span indices, and all PrecessionSpanCount spans are written here,
  // since_talk included, whereas the metrics export only the first three.
  const char* const SpanNames[PrecessionSpanCount] = {"1h", "6h", "24h", "since_talk"};
  for (int Span = 0; Span < PrecessionSpanCount; ++Span)
    Precession.insert(SpanNames[Span], SpanJson(S.Precession.Spans[Span], S.Precession.Stalled));
  Precession.insert("settling", S.Settling);
  Precession.insert("stall", StallJson(S.Precession));

  // The controller, and why it may be silent: the link's line while no report has come.
  const QJsonObject Link{
      {"controller", Text(S.Controller)},
      {"no_report", S.NoReport.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text(S.NoReport))}};

  const QJsonObject Status{
      {"console", Text(ProgramTitle)}, {"time", Text(S.TakenStamp)}, {"talking", S.Talking}, {"metrics", Metrics},
      {"precession", Precession},      {"record", Record},           {"memo", Memo},         {"link", Link}};
  return QJsonDocument(Status).toJson(QJsonDocument::Compact);
}
