/*
 * Builds summary.json as one ordered JSON object, so its keys appear in the order they are set.
 * SummaryJson writes the run's extent and rates, then each hour that has swings, the input's
 * problems, the spans table, the stalls and the suspension's fits with their reasons. It adds the
 * twin's replay when one is given. Verdict adds the shared uncertainty and verdict keys to the
 * whole run, each hour and each span. Figure turns every non-finite number into null.
 */
#include "report/summary_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using TJson = nlohmann::ordered_json;

// A finite value is written as it stands; NaN or an infinity becomes null.
TJson Figure(double V) {
  return std::isfinite(V) ? TJson(V) : TJson(nullptr);
}

// The verdict of a span: its figures' uncertainties, the ellipse's part of the rate and the rate
// without it, the deviation in units of the combined standard error, whether that lies within 3
// of them (null for a stalled hour: not called), the verdict, why the figures are withheld, and
// where its swings came from.
void Verdict(TJson& J, const TPrecessionSpanFigures& F, const TSpanSource& Source, bool Stalled = false) {
  J["airy_stderr_deg_per_h"] = Figure(F.AiryStdErrDegPerHour);
  J["expected_stderr_deg_per_h"] = Figure(F.ExpectedStdErrDegPerHour);
  J["zero_ellipse_rate_deg_per_h"] = Figure(F.ZeroEllipseDegPerHour);
  J["zero_ellipse_stderr_deg_per_h"] = Figure(F.ZeroEllipseStdErrDegPerHour);
  J["ellipse_deg_per_h"] = Figure(F.EllipseDegPerHour);
  J["ellipse_stderr_deg_per_h"] = Figure(F.EllipseStdErrDegPerHour);
  J["ellipse_factor"] = Figure(F.EllipseFactor);
  J["ellipse_factor_stderr"] = Figure(F.EllipseFactorStdErr);
  // Written only for published figures, and null while they are withheld.
  J["ellipse_factor_own"] = F.Published() ? TJson(F.EllipseFactorOwn) : TJson(nullptr);
  J["ellipse_slope_deg_per_h_per_mm"] = Figure(F.EllipseSlopeDegPerHourPerMm);
  J["ellipse_slope_stderr_deg_per_h_per_mm"] = Figure(F.EllipseSlopeStdErrDegPerHourPerMm);
  J["airy_slope_deg_per_h_per_mm"] = Figure(F.AirySlopeDegPerHourPerMm);
  J["minor_axis_mm"] = Figure(F.MinorAxisMm);
  J["minor_axis_stderr_mm"] = Figure(F.MinorAxisStdErrMm);
  J["combined_stderr_deg_per_h"] = Figure(F.CombinedStdErrDegPerHour);
  J["deviation_sigma"] = Figure(F.DeviationSigma);
  // A false here always comes with a finite deviation on an unstalled span.
  J["consistent_with_law"] = std::isfinite(F.DeviationSigma) && !Stalled ? TJson(F.Consistent) : TJson(nullptr);
  const char* Called = VerdictOf(F, Stalled);
  // VerdictOf gives a null pointer when no verdict is called, and that becomes JSON null.
  J["verdict"] = Called ? TJson(Called) : TJson(nullptr);
  // Null exactly when the figures are published; otherwise the text of why they are withheld.
  J["withheld"] = F.Published() ? TJson(nullptr) : TJson(WithheldText(F.Withheld));
  J["filled_fraction"] = F.FilledFraction;
  J["settling_swings"] = F.SettlingSwings;
  J["source"] = Source.Key();
  J["precise_swings"] = Source.PreciseSwings;
  J["data_log_swings"] = Source.LogSwings;
}

}  // namespace

std::string SummaryJson(const TReportInput& In, const TReportFigures& F, const TReportSuspension& Su,
                        const TTwinReplay* Replay, const std::string& SwingsFile) {
  const TSwingSeries& S = In.Swings;
  TJson J;
  J["records"] = S.Size();
  const TLocalZone& Zone = In.Zone;
  // Each extent key is null for an empty series, so front() and back() are never taken on an empty
  // vector.
  J["first"] = S.Size() ? TJson(Zone.FormatIso(S.Time.front())) : TJson(nullptr);
  J["last"] = S.Size() ? TJson(Zone.FormatIso(S.Time.back())) : TJson(nullptr);
  // The milliseconds between the first and the last record, divided by MsPerHour.
  J["span_hours"] = S.Size() ? TJson(static_cast<double>(S.Time.back() - S.Time.front()) / MsPerHour) : TJson(nullptr);
  J["latitude_deg"] = Figure(F.LatitudeDeg);
  J["rate_deg_per_h"] = Figure(F.Whole.Measured.RateDegPerHour);
  J["rate_stderr_deg_per_h"] = Figure(F.Whole.Measured.StdErrDegPerHour);
  J["foucault_deg_per_h"] = Figure(F.Whole.FoucaultDegPerHour);
  J["airy_deg_per_h"] = Figure(F.Whole.AiryDegPerHour);
  J["expected_deg_per_h"] = Figure(F.Whole.ExpectedDegPerHour);
  J["deviation_percent"] = Figure(F.Whole.DeviationPercent);
  // The whole run's verdict keys sit at the top level beside its rates, not in an object of their
  // own.
  Verdict(J, F.Whole, F.Whole.Source);
  J["precise_row_files"] = In.RowFiles;
  TJson Hourly = TJson::array();
  for (const THourFigures& H : F.Hours) {
    // Hours without a single swing from either source are left out, so hourly need not be a
    // continuous series of hours.
    if (H.Source.PreciseSwings + H.Source.LogSwings == 0) continue;
    TJson Hour = {{"start", Zone.FormatIso(H.Start)},
                  {"n", H.Measured.Swings},
                  {"rate_deg_per_h", Figure(H.Measured.RateDegPerHour)},
                  {"rate_stderr_deg_per_h", Figure(H.Measured.StdErrDegPerHour)},
                  {"airy_deg_per_h", Figure(H.AiryDegPerHour)},
                  {"expected_deg_per_h", Figure(H.ExpectedDegPerHour)},
                  {"deviation_percent", Figure(H.DeviationPercent)}};
    // Only hours pass their stalled state. Only an hour's consistent_with_law can therefore be
    // nulled for stalling, because spans and the whole run take the default false.
    Verdict(Hour, H, H.Source, H.Stalled());
    Hour["stalled_share"] = H.StalledShare;
    Hourly.push_back(std::move(Hour));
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
  // The swings' file beside this one: swings.csv, swings.csv.gz, or null when none was written.
  J["swings_file"] = SwingsFile.empty() ? TJson(nullptr) : TJson(SwingsFile);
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
    TJson Row = {{"span", P.Name},
                 {"from", Zone.FormatIso(P.From)},
                 {"to", Zone.FormatIso(P.To)},
                 {"n", P.Measured.Swings},
                 {"rate_deg_per_h", Figure(P.Measured.RateDegPerHour)},
                 {"rate_stderr_deg_per_h", Figure(P.Measured.StdErrDegPerHour)},
                 {"foucault_deg_per_h", Figure(P.FoucaultDegPerHour)},
                 {"airy_deg_per_h", Figure(P.AiryDegPerHour)},
                 {"expected_deg_per_h", Figure(P.ExpectedDegPerHour)},
                 {"deviation_percent", Figure(P.DeviationPercent)}};
    Verdict(Row, P, P.Source);
    Spans.push_back(std::move(Row));
  };
  // The whole run heads spans only when there are records; the days or months follow in the order
  // of Parts.
  if (S.Size()) Span(F.Whole);
  for (const TSpanFigures& P : F.Parts) Span(P);
  J["spans"] = std::move(Spans);
  // The swing plane's stalls: the longest, and all of them in time order.
  {
    // One cause, derived from the suspension's stiff axis, is written as held_by for every stall.
    const std::string Cause = StallCause(StallStiffAxisDeg(Su.Figures));
    const auto Stall = [&Zone, &Cause](const TReportStall& St) {
      const TPrecessionSpanFigures& P = St.Figures;
      // When the span figures are withheld, minor_axis_mm falls back to the stall's own mean.
      // minor_axis_stderr_mm is still always taken from the span figures.
      return TJson{{"azimuth_deg", Figure(St.AzimuthDeg)},
                   {"from", Zone.FormatIso(St.From)},
                   {"to", Zone.FormatIso(St.To)},
                   {"hours", Figure(St.Hours())},
                   {"minor_axis_mm", Figure(P.Published() ? P.MinorAxisMm : St.MinorAxisMm)},
                   {"minor_axis_stderr_mm", Figure(P.MinorAxisStdErrMm)},
                   {"spread_deg", Figure(St.SpreadDeg)},
                   {"rate_deg_per_h", Figure(P.Measured.RateDegPerHour)},
                   {"rate_stderr_deg_per_h", Figure(P.Measured.StdErrDegPerHour)},
                   {"ongoing", St.Ongoing},
                   {"held_by", Cause}};
    };
    const TReportStall* Longest = F.LongestStall();
    // Null when there is no stall; stalls is then an empty array.
    J["stall"] = Longest ? Stall(*Longest) : TJson(nullptr);
    TJson Stalls = TJson::array();
    for (const TReportStall& St : F.Stalls) Stalls.push_back(Stall(St));
    J["stalls"] = std::move(Stalls);
  }
  // What the precise rows tell of the suspension; null where not known, with the reasons.
  {
    const TSuspensionFigures& X = Su.Figures;
    const TRateVsAzimuth& R = X.RateVsAzimuth;
    // An empty reason string means no reason and is written as null.
    const auto Reason = [](const std::string& Text) { return Text.empty() ? TJson(nullptr) : TJson(Text); };
    // The fit's general reason takes precedence over the phase's own reason when both are set.
    TJson Rate = {{"mean_deg_per_h", Figure(R.MeanDegPerHour)},
                  {"mean_deg_per_h_stderr", Figure(R.MeanStdErrDegPerHour)},
                  {"amplitude_deg_per_h", Figure(R.AmplitudeDegPerHour)},
                  {"amplitude_deg_per_h_stderr", Figure(R.AmplitudeStdErrDegPerHour)},
                  {"phase_deg", Figure(R.PhaseDeg)},
                  {"phase_deg_stderr", Figure(R.PhaseStdErrDeg)},
                  {"reason", Reason(R.Reason.empty() ? R.PhaseReason : R.Reason)}};
    TJson Bins = TJson::array();
    for (const TAzimuthBin& B : R.Bins)
      Bins.push_back({{"azimuth_deg", B.CentreDeg},
                      {"swings", B.Swings},
                      {"rate_deg_per_h", Figure(B.RateDegPerHour)},
                      {"rate_stderr_deg_per_h", Figure(B.StdErrDegPerHour)},
                      {"minor_axis_mm", Figure(B.MinorAxisMm)}});
    Rate["bins"] = std::move(Bins);
    const std::string& Anisotropy = X.AnisotropyReason;
    // source, from and to are filled only when precise rows were read. In reasons, no rows puts
    // the suspension's reason on anisotropy and thermal, and an anisotropy reason also overrides
    // those of the stiff axis and the ellipse damping.
    J["suspension"] = {{"source", Su.Rows > 0 ? TJson("rows") : TJson(nullptr)},
                       {"rows", Su.Rows},
                       {"swings", X.Swings},
                       {"stalled_swings", X.StalledSwings},
                       {"from", Su.Rows > 0 ? TJson(Zone.FormatIso(Su.From)) : TJson(nullptr)},
                       {"to", Su.Rows > 0 ? TJson(Zone.FormatIso(Su.To)) : TJson(nullptr)},
                       {"azimuth_covered_deg", X.AzimuthCoveredDeg},
                       {"temperature_range_k", X.TemperatureRangeK},
                       {"anisotropy_ppm", Figure(X.AnisotropyPpm)},
                       {"anisotropy_ppm_stderr", Figure(X.AnisotropyPpmStdErr)},
                       {"stiff_axis_deg", Figure(X.StiffAxisDeg)},
                       {"stiff_axis_deg_stderr", Figure(X.StiffAxisDegStdErr)},
                       {"ellipse_damping_s", Figure(X.EllipseDampingS)},
                       {"ellipse_damping_s_stderr", Figure(X.EllipseDampingSStdErr)},
                       {"rate_vs_azimuth", std::move(Rate)},
                       {"period_ppm_per_k", Figure(X.PeriodPpmPerK)},
                       {"period_ppm_per_k_stderr", Figure(X.PeriodPpmPerKStdErr)},
                       {"expansion_ppm_per_k", Figure(X.ExpansionPpmPerK)},
                       {"expansion_ppm_per_k_stderr", Figure(X.ExpansionPpmPerKStdErr)},
                       {"reasons",
                        {{"anisotropy", Su.Rows == 0 ? TJson(Su.Reason) : Reason(Anisotropy)},
                         {"stiff_axis", Reason(Anisotropy.empty() ? X.StiffAxisReason : Anisotropy)},
                         {"ellipse_damping", Reason(Anisotropy.empty() ? X.EllipseDampingReason : Anisotropy)},
                         {"thermal", Su.Rows == 0 ? TJson(Su.Reason) : Reason(X.ThermalReason)}}}};
  }
  // The twin fitted to the logs, in a file of its own beside this one, and its replay of the run.
  if (Replay) {
    // Without a replay, neither twin nor twin_replay appears in the file.
    J["twin"] = TwinFileName;
    const TTwinReplay& R = *Replay;
    // Until the replay is done, its times, count, verdict and stall flags are null and reason is
    // set. The half-hour count and the rms and limit figures are written either way.
    J["twin_replay"] = {{"from", R.Done() ? TJson(Zone.FormatIso(R.From)) : TJson(nullptr)},
                        {"to", R.Done() ? TJson(Zone.FormatIso(R.To)) : TJson(nullptr)},
                        {"replays", R.Done() ? TJson(R.Replays) : TJson(nullptr)},
                        {"verdict", R.Done() ? TJson(R.Verdict) : TJson(nullptr)},
                        {"reason", R.Done() ? TJson(nullptr) : TJson(R.Reason)},
                        {"half_hours", R.Rate.Blocks},
                        {"rate_rms_deg_per_h", Figure(R.Rate.Rms)},
                        {"rate_limit_deg_per_h", Figure(R.Rate.Limit)},
                        {"minor_axis_rms_mm", Figure(R.Minor.Rms)},
                        {"minor_axis_limit_mm", Figure(R.Minor.Limit)},
                        {"stalled", R.Done() && R.StallKnown ? TJson(R.MeasuredStalled) : TJson(nullptr)},
                        {"twin_stalled", R.Done() && R.StallKnown ? TJson(R.TwinStalled) : TJson(nullptr)}};
  }
  // Invalid UTF-8 in a file name or a reason is replaced, never fatal.
  return J.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}
