#include "report/summary_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using TJson = nlohmann::ordered_json;

TJson Figure(double V) {
  return std::isfinite(V) ? TJson(V) : TJson(nullptr);
}

}  // namespace

std::string SummaryJson(const TReportInput& In, const TReportFigures& F) {
  const TSwingSeries& S = In.Swings;
  TJson J;
  J["records"] = S.Size();
  const TLocalZone& Zone = In.Zone;
  J["first"] = S.Size() ? TJson(Zone.FormatIso(S.Time.front())) : TJson(nullptr);
  J["last"] = S.Size() ? TJson(Zone.FormatIso(S.Time.back())) : TJson(nullptr);
  J["span_hours"] = S.Size() ? TJson(static_cast<double>(S.Time.back() - S.Time.front()) / MsPerHour) : TJson(nullptr);
  J["latitude_deg"] = Figure(F.LatitudeDeg);
  J["rate_deg_per_h"] = Figure(F.Whole.Measured.RateDegPerHour);
  J["rate_stderr_deg_per_h"] = Figure(F.Whole.Measured.StdErrDegPerHour);
  J["foucault_deg_per_h"] = Figure(F.Whole.FoucaultDegPerHour);
  J["airy_deg_per_h"] = Figure(F.Whole.AiryDegPerHour);
  J["expected_deg_per_h"] = Figure(F.Whole.ExpectedDegPerHour);
  J["deviation_percent"] = Figure(F.Whole.DeviationPercent);
  TJson Hourly = TJson::array();
  for (const THourFigures& H : F.Hours) {
    if (H.Measured.Swings == 0) continue;
    Hourly.push_back({{"start", Zone.FormatIso(H.Start)},
                      {"n", H.Measured.Swings},
                      {"rate_deg_per_h", Figure(H.Measured.RateDegPerHour)},
                      {"rate_stderr_deg_per_h", Figure(H.Measured.StdErrDegPerHour)}});
  }
  J["hourly"] = std::move(Hourly);
  J["missed_passes"] = In.MissedPasses();
  J["markers"] = In.Markers.size();
  TJson Bad = TJson::array();
  for (const TBadLine& B : In.BadLines)
    Bad.push_back({{"file", B.File}, {"line", B.Line > 0 ? TJson(B.Line) : TJson(nullptr)}, {"reason", B.Reason}});
  J["bad_lines"] = std::move(Bad);
  // Beyond the listed ones, a count of all.
  J["bad_lines_total"] = In.BadLineCount;
  J["files"] = In.Files;
  // What could not be read: the report is partial without it.
  J["partial"] = In.Partial();
  TJson Unreadable = TJson::array();
  for (const TBadLine& U : In.Unreadable) Unreadable.push_back({{"path", U.File}, {"reason", U.Reason}});
  J["unreadable"] = std::move(Unreadable);
  // Data logs whose records repeat another's; the repeats are counted once.
  TJson Duplicates = TJson::array();
  for (const TDuplicateRecords& D : In.Duplicates)
    Duplicates.push_back({{"file", D.File}, {"of", D.Of}, {"records", D.Records}});
  J["duplicates"] = std::move(Duplicates);
  // The summary table's spans: the whole run, then its days (or months).
  TJson Spans = TJson::array();
  const auto Span = [&Spans, &Zone](const TSpanFigures& P) {
    Spans.push_back({{"span", P.Name},
                     {"from", Zone.FormatIso(P.From)},
                     {"to", Zone.FormatIso(P.To)},
                     {"n", P.Measured.Swings},
                     {"rate_deg_per_h", Figure(P.Measured.RateDegPerHour)},
                     {"rate_stderr_deg_per_h", Figure(P.Measured.StdErrDegPerHour)},
                     {"foucault_deg_per_h", Figure(P.FoucaultDegPerHour)},
                     {"airy_deg_per_h", Figure(P.AiryDegPerHour)},
                     {"expected_deg_per_h", Figure(P.ExpectedDegPerHour)},
                     {"deviation_percent", Figure(P.DeviationPercent)}});
  };
  if (S.Size()) Span(F.Whole);
  for (const TSpanFigures& P : F.Parts) Span(P);
  J["spans"] = std::move(Spans);
  // Invalid UTF-8 in a file name or a reason is replaced, never fatal.
  return J.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
