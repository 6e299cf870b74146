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

QJsonValue Number(double Value) {
  return std::isfinite(Value) ? QJsonValue(Value) : QJsonValue(QJsonValue::Null);
}

// A span's figures as the page shows them: published figures with the verdict, or why they are
// withheld.
QJsonObject SpanJson(const TPrecessionSpanFigures& F) {
  const bool P = F.Published();
  return QJsonObject{{"published", P},
                     {"withheld", Text(WithheldReasonText(F))},
                     {"swings", F.Measured.Swings},
                     {"rate_deg_per_h", Number(P ? F.Measured.RateDegPerHour : UnknownFigure)},
                     {"rate_stderr_deg_per_h", Number(P ? F.Measured.StdErrDegPerHour : UnknownFigure)},
                     {"expected_deg_per_h", Number(P ? F.ExpectedDegPerHour : UnknownFigure)},
                     {"expected_stderr_deg_per_h", Number(P ? F.ExpectedStdErrDegPerHour : UnknownFigure)},
                     {"deviation_percent", Number(P ? F.DeviationPercent : UnknownFigure)},
                     {"deviation_sigma", Number(P ? F.DeviationSigma : UnknownFigure)},
                     {"verdict", Text(P ? VerdictText(F) : std::string(UnknownFigureText))}};
}

}  // namespace

QByteArray FormatStatusJson(const TServeSnapshot& S, int64_t NowSteadyMs) {
  QJsonObject Metrics;
  for (const TMetricFamily& F : ServeMetrics(S, NowSteadyMs)) {
    if (F.LabelName.empty()) {
      Metrics.insert(Text(F.Name), F.Samples.empty() ? QJsonValue(QJsonValue::Null) : Number(F.Samples.front().Value));
    } else {
      QJsonObject ByLabel;
      for (const TMetricSample& Sample : F.Samples) ByLabel.insert(Text(Sample.LabelValue), Number(Sample.Value));
      Metrics.insert(Text(F.Name), ByLabel);
    }
  }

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
  const char* const SpanNames[PrecessionSpanCount] = {"1h", "6h", "24h", "since_talk"};
  for (int Span = 0; Span < PrecessionSpanCount; ++Span)
    Precession.insert(SpanNames[Span], SpanJson(S.Precession.Spans[Span]));
  Precession.insert("settling", S.Settling);

  const QJsonObject Status{
      {"console", Text(ProgramTitle)}, {"time", Text(S.TakenStamp)}, {"talking", S.Talking}, {"metrics", Metrics},
      {"precession", Precession},      {"record", Record},           {"memo", Memo}};
  return QJsonDocument(Status).toJson(QJsonDocument::Compact);
}
