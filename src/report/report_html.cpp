/*
 * Builds the report's single HTML page as one string. It holds the run's facts, a contents bar,
 * the summary and ellipse tables for the whole run and its days or months, and the clock-hour
 * verdicts. Then come the plots, SuspensionSection spliced in as given, the unreadable and
 * repeated inputs, and up to 50 bad lines. The span rows share cell helpers: a withheld span shows
 * "----" with WithheldReason, and a published one takes its digits from the measured rate's error
 * through DecimalsForError. Names, reasons and paths go through Esc, while the plots' SVG and
 * SuspensionSection are inserted unescaped.
 */
#include "report/report_html.h"

#include <cmath>

#include "report/plot_ticks.h"
#include "report/svg_plot.h"

namespace {

constexpr const char* Style = R"(
body { font-family: "Liberation Sans", Arial, Helvetica, sans-serif; color: #111; background: #fff;
       margin: 1.5em auto; max-width: 1200px; padding: 0 1em; overflow-wrap: break-word; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; }
th { background: #eef2f8; text-align: left; }
td.n { text-align: right; font-variant-numeric: tabular-nums; }
td.file, dl.facts dd { overflow-wrap: anywhere; }
dl.facts { display: grid; grid-template-columns: max-content minmax(0, 1fr); gap: 0.2em 1em; }
dl.facts dt { font-weight: bold; }
dl.facts dd { margin: 0; }
figure { margin: 1.2em 0; break-inside: avoid; page-break-inside: avoid; }
figure svg { max-width: 100%; height: auto; border: 1px solid #ddd; }
figcaption { font-size: 0.9em; color: #444; margin-top: 0.3em; }
.warn { color: #a33; }
.off { color: #a33; background: #fde8e8; }
.stalled { color: #6a4b00; background: #fff4d6; }
td.withheld { color: #555; font-style: italic; }
.scroll { overflow-x: auto; }
table.summary td:first-child, table.hours td:first-child, table.twin-blocks td:first-child,
table.stalls td:nth-child(-n+2) { white-space: nowrap; }
@media (max-width: 720px) {
  body { margin: 0.6em auto; padding: 0 0.5em; }
  th, td { padding: 0.2em 0.35em; }
  figure { overflow-x: auto; }
  figure svg { max-width: none; width: 720px; }
}
@media print {
  body { max-width: none; margin: 0; }
  figure svg { border: none; }
  h2 { break-after: avoid; page-break-after: avoid; }
}
)";

// Between a number and its unit where a cell wraps: "(58.3 sigma)" stays on one line.
constexpr const char* NoBreakSpace = "\u00a0";

std::string Esc(const std::string& S) {
  return XmlEscape(S);
}

// A right-aligned number cell with a fixed count of decimals, used where no error goes with the
// value (Foucault's rate).
std::string Cell(double V, int Decimals) {
  return "<td class=\"n\">" + Esc(FormatNumber(V, Decimals)) + "</td>";
}

// A rate that is not Known reads "unknown". Otherwise the rate and its standard error are
// formatted together by FormatWithError with its default digits.
std::string RateCell(const TRateFigure& R) {
  if (!R.Known()) return "<td class=\"n\">unknown</td>";
  return "<td class=\"n\">" + Esc(FormatWithError(R.RateDegPerHour, R.StdErrDegPerHour)) + "</td>";
}

// Why a span's figures are withheld, as the page says it.
std::string WithheldReason(const TPrecessionSpanFigures& P) {
  // Filling reports the covered share rounded to a whole percent: a FilledFraction of 0.834 reads
  // "83 %". Reasons other than Filling and Settling fall back to WithheldText.
  if (P.Withheld == TWithheld::Filling)
    return "its swings cover " + FormatNumber(P.FilledFraction * 100, 0) + " % of it, 90 % needed";
  if (P.Withheld == TWithheld::Settling) return "settling swings only";
  return WithheldText(P.Withheld);
}

// A figure with its error in a cell, with Decimals where the error is unknown or nothing.
std::string ErrorCell(double V, double E, int Decimals) {
  // A zero, negative or non-finite error drops the error part, and the figure alone is shown with
  // Decimals digits.
  return "<td class=\"n\">" +
         Esc(std::isfinite(E) && E > 0 ? FormatWithError(V, E, Decimals) : FormatNumber(V, Decimals)) + "</td>";
}

// The verdict's cell: "consistent with the law", "off the law" in red, "stalled", or unknown.
std::string VerdictCell(const TPrecessionSpanFigures& P, bool Stalled, bool Long) {
  // Stalled is tested before Consistent, so a stalled span is never shown red, even when its
  // deviation lies beyond the limit. Long selects the summary table's full wording over the hour
  // table's short one.
  const char* Verdict = VerdictOf(P, Stalled);
  if (!Verdict) return "<td>unknown</td>";
  if (Stalled)
    return std::string("<td class=\"stalled\">stalled") + (Long ? " (not called off the law)" : "") + "</td>";
  if (P.Consistent) return std::string("<td class=\"consistent\">") + (Long ? Verdict : "consistent") + "</td>";
  return std::string("<td class=\"off\"><strong>off the law</strong>") + (Long ? " (beyond 3 sigma)" : "") + "</td>";
}

// A row of the summary table: the laws' rates with the digits of the measured rate's error (at
// least three), the rate without the ellipse that the verdict compares with Foucault's, the
// deviation with the digits of its own error, in units of the combined standard error, and the
// verdict. A withheld span shows "----" and why.
std::string SpanRow(const TSpanFigures& P) {
  // The name, swing count and source lead every row, withheld or not. A withheld span therefore
  // still shows how many swings it had and where they came from.
  const std::string Head = "<tr><td>" + Esc(P.Name) + "</td><td class=\"n\">" + std::to_string(P.Measured.Swings) +
                           "</td><td>" + Esc(P.Source.Text()) + "</td>";
  // The "----" cell plus colspan 6 fill the seven figure columns that follow the three leading
  // ones.
  if (!P.Published())
    return Head + "<td class=\"n\">----</td><td colspan=\"6\" class=\"withheld\">withheld: " + Esc(WithheldReason(P)) +
           "</td></tr>\n";
  const double Error = P.Measured.StdErrDegPerHour;
  // Every rate in the row shares the decimals of the measured rate's error, so the columns compare
  // digit for digit.
  const int Decimals = DecimalsForError(Error, 3, 3);
  // The deviation's error in percent is the combined standard error relative to |expected|: 0.05
  // °/h against -11.5 °/h gives about 0.43 %. An unknown or zero expected rate leaves it
  // UnknownFigure.
  const double PercentError = std::isfinite(P.ExpectedDegPerHour) && P.ExpectedDegPerHour != 0
                                  ? P.CombinedStdErrDegPerHour / std::fabs(P.ExpectedDegPerHour) * 100
                                  : UnknownFigure;
  std::string Deviation = FormatWithError(P.DeviationPercent, PercentError, 2);
  if (std::isfinite(P.DeviationSigma)) Deviation += " (" + FormatNumber(P.DeviationSigma, 1) + NoBreakSpace + "sigma)";
  // The deviation cell turns red only when its sigma is known and the span is not Consistent.
  // Stalled is passed as false, so the whole run or a day is never called stalled here.
  return Head + RateCell(P.Measured) + ErrorCell(P.ZeroEllipseDegPerHour, P.ZeroEllipseStdErrDegPerHour, Decimals) +
         Cell(P.FoucaultDegPerHour, Decimals) + ErrorCell(P.AiryDegPerHour, P.AiryStdErrDegPerHour, Decimals) +
         ErrorCell(P.ExpectedDegPerHour, P.ExpectedStdErrDegPerHour, Decimals) + "<td class=\"n" +
         (P.Consistent || !std::isfinite(P.DeviationSigma) ? "" : " off") + "\">" + Esc(Deviation) + "</td>" +
         VerdictCell(P, false, true) + "</tr>\n";
}

// A row of the ellipse's table: the mean signed minor axis, the pendulum's own slope of the rate
// against it beside Airy's, their ratio (the factor) and the rate the ellipse gives over the span.
std::string EllipseRow(const TSpanFigures& P) {
  std::string H = "<tr><td>" + Esc(P.Name) + "</td>";
  if (!P.Published())
    return H + "<td class=\"n\">----</td><td colspan=\"4\" class=\"withheld\">withheld: " + Esc(WithheldReason(P)) +
           "</td></tr>\n";
  // The ellipse's rate takes the measured rate's decimals, so it lines up with the summary table's
  // rates.
  const int Decimals = DecimalsForError(P.Measured.StdErrDegPerHour, 3, 3);
  H += ErrorCell(P.MinorAxisMm, P.MinorAxisStdErrMm, 2);
  // The own slope is shown with its error, and Airy's slope, which has no error of its own, is
  // shown with the decimals taken from the own slope's error.
  const int SlopeDecimals = DecimalsForError(P.EllipseSlopeStdErrDegPerHourPerMm, 4);
  H += "<td class=\"n\">" +
       Esc(FormatWithError(P.EllipseSlopeDegPerHourPerMm, P.EllipseSlopeStdErrDegPerHourPerMm, 4) + " / " +
           FormatNumber(P.AirySlopeDegPerHourPerMm, SlopeDecimals)) +
       "</td>";
  // A span whose ellipse hardly varied owes its factor more to the prior than to itself.
  H += "<td class=\"n\">" + Esc(FormatWithError(P.EllipseFactor, P.EllipseFactorStdErr, 2)) +
       (P.EllipseFactorOwn ? "" : " <small>(prior)</small>") + "</td>";
  H += ErrorCell(P.EllipseDegPerHour, P.EllipseStdErrDegPerHour, Decimals);
  return H + "</tr>\n";
}

// The clock hours, each with its verdict: in a table up to a few days, else the count of hours
// off the law.
std::string HourTable(const TReportFigures& F, const TLocalZone& Zone) {
  // The first pass only counts. Hours without swings (present for their markers alone) enter no
  // count. WithSwings counts the others, Published those with figures, and Off and Stalled those
  // whose verdict says so. A published hour with an unknown deviation counts as published but as
  // neither off nor stalled.
  std::string H;
  size_t Published = 0, Off = 0, Stalled = 0, WithSwings = 0;
  for (const THourFigures& Hour : F.Hours) {
    if (Hour.Source.PreciseSwings + Hour.Source.LogSwings == 0) continue;
    ++WithSwings;
    if (!Hour.Published()) continue;
    ++Published;
    const char* Verdict = VerdictOf(Hour, Hour.Stalled());
    if (!Verdict) continue;
    Off += std::string(Verdict) == "off the law" ? 1 : 0;
    Stalled += std::string(Verdict) == "stalled" ? 1 : 0;
  }
  // The verb agrees with the count: "1 is", but "0 are" and "2 are".
  H += "<p id=\"hours-verdict\">" + std::to_string(Published) + " of " + std::to_string(WithSwings) +
       " clock hours with swings have figures; " + std::to_string(Off) + (Off == 1 ? " is" : " are") +
       " off the law by more than 3 sigma";
  if (Stalled > 0)
    H += "; " + std::to_string(Stalled) + (Stalled == 1 ? " is" : " are") +
         " stalled (the swing plane stood still for half of it or more; see \"Stalls\"), not called off the law";
  H += ".</p>\n";
  // When more than 96 hours have swings (four days' worth), only the counting sentence is given
  // and no table follows.
  constexpr size_t MaxHourRows = 96;
  if (WithSwings == 0 || WithSwings > MaxHourRows) return H;
  H += "<div class=\"scroll\"><table class=\"hours\">\n<thead><tr><th>Hour</th><th>Swings</th><th>Figures from</th>"
       "<th>Measured (°/h) ± error</th><th>Without the ellipse (°/h)</th><th>Expected (°/h)</th>"
       "<th>Minor axis (mm)</th><th>Deviation (%)</th><th>Verdict</th></tr></thead>\n<tbody>\n";
  for (const THourFigures& Hour : F.Hours) {
    if (Hour.Source.PreciseSwings + Hour.Source.LogSwings == 0) continue;
    // The first 16 characters of Zone.FormatIso label each hour down to the minute, in the
    // report's local zone.
    H += "<tr><td>" + Esc(Zone.FormatIso(Hour.Start).substr(0, 16)) + "</td><td class=\"n\">" +
         std::to_string(Hour.Measured.Swings) + "</td><td>" + Esc(Hour.Source.Text()) + "</td>";
    if (!Hour.Published()) {
      // The "----" cell plus colspan 5 fill the six figure columns that follow the three leading
      // ones.
      H += "<td class=\"n\">----</td><td colspan=\"5\" class=\"withheld\">withheld: " + Esc(WithheldReason(Hour)) +
           "</td></tr>\n";
      continue;
    }
    const int Decimals = DecimalsForError(Hour.Measured.StdErrDegPerHour, 3, 3);
    // Unlike the summary's deviation, an hour's deviation shows without its percent error.
    std::string Deviation = FormatNumber(Hour.DeviationPercent, 2);
    if (std::isfinite(Hour.DeviationSigma))
      Deviation += " (" + FormatNumber(Hour.DeviationSigma, 1) + NoBreakSpace + "sigma)";
    const char* Verdict = VerdictOf(Hour, Hour.Stalled());
    // Off is read from the verdict, so a stalled hour's deviation is never marked red, even beyond
    // 3 sigma.
    const bool Off = Verdict && std::string(Verdict) == "off the law";
    // An hour's row gives the expected rate and the minor axis in place of Foucault's and Airy's
    // separate rates.
    H += RateCell(Hour.Measured) + ErrorCell(Hour.ZeroEllipseDegPerHour, Hour.ZeroEllipseStdErrDegPerHour, Decimals) +
         ErrorCell(Hour.ExpectedDegPerHour, Hour.ExpectedStdErrDegPerHour, Decimals) +
         ErrorCell(Hour.MinorAxisMm, Hour.MinorAxisStdErrMm, 2) + "<td class=\"n" + (Off ? " off" : "") + "\">" +
         Esc(Deviation) + "</td>" + VerdictCell(Hour, Hour.Stalled(), false) + "</tr>\n";
  }
  H += "</tbody>\n</table></div>\n";
  return H;
}

// What could not be read, and the copies read once.
std::string ReadingSections(const TReportInput& In) {
  // Each section appears only when its list has entries. A read with nothing unreadable and no
  // repeated logs adds nothing to the page.
  std::string H;
  if (!In.Unreadable.empty()) {
    H += "<h2 id=\"unreadable\">Not read</h2>\n<div class=\"scroll\"><table class=\"unreadable\">\n<thead><tr>"
         "<th>Folder or file</th><th>Reason</th></tr></thead>\n<tbody>\n";
    for (const TBadLine& U : In.Unreadable)
      H += "<tr><td class=\"file\">" + Esc(U.File) + "</td><td>" + Esc(U.Reason) + "</td></tr>\n";
    H += "</tbody>\n</table></div>\n";
  }
  if (!In.Duplicates.empty()) {
    H += "<h2 id=\"duplicates\">Copies read once</h2>\n<p>These data logs repeat the records of another (same "
         "times, same values); each record is counted once.</p>\n<div class=\"scroll\"><table class=\"duplicates\">\n"
         "<thead><tr><th>Data log</th><th>Repeats</th><th>Records</th></tr></thead>\n<tbody>\n";
    for (const TDuplicateRecords& D : In.Duplicates)
      H += "<tr><td class=\"file\">" + Esc(D.File) + "</td><td class=\"file\">" + Esc(D.Of) + "</td><td class=\"n\">" +
           std::to_string(D.Records) + "</td></tr>\n";
    H += "</tbody>\n</table></div>\n";
  }
  return H;
}

}  // namespace

// The view refers to a string literal, so it stays valid for the whole life of the program.
std::string_view ReportPageStyle() {
  return Style;
}

std::string ReportHtml(const TReportInput& In, const TReportFigures& F, const std::vector<TReportPlot>& Plots,
                       const TReportContext& C, const std::string& SuspensionSection) {
  const TSwingSeries& S = In.Swings;
  std::string H;
  // Reserving half a megabyte up front saves most reallocations among the many concatenations
  // below; a larger page still grows as needed.
  H.reserve(512 * 1024);
  H +=
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
  H += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n";
  const TLocalZone& Zone = In.Zone;
  // With no swings, both times are empty and only the title's fixed words remain.
  H += "<title>Precessa report " + Esc(S.Size() ? Zone.FormatIso(S.Time.front()).substr(0, 16) : "") + " to " +
       Esc(S.Size() ? Zone.FormatIso(S.Time.back()).substr(0, 16) : "") + "</title>\n<style>" + Style +
       "</style>\n</head>\n<body>\n";
  H += "<h1>Foucault pendulum: report of the run</h1>\n";
  // The warning counts the unreadable entries and agrees with that number: "1 folder or file", but
  // "2 folders or files".
  if (In.Partial()) {
    H += "<p class=\"warn\" id=\"partial\"><strong>This report is partial:</strong> " +
         std::to_string(In.Unreadable.size()) + " folder" + (In.Unreadable.size() == 1 ? "" : "s") + " or file" +
         (In.Unreadable.size() == 1 ? "" : "s") +
         " could not be read, and the logs in them are missing (named under \"Not read\" below).</p>\n";
  }

  // The run's facts.
  H += "<dl class=\"facts\">\n";
  // Both the name and the value are escaped, so a path or filter with markup characters shows as
  // text.
  const auto Fact = [&H](const std::string& Name, const std::string& Value) {
    H += "<dt>" + Esc(Name) + "</dt><dd>" + Esc(Value) + "</dd>\n";
  };
  Fact("First swing", S.Size() ? Zone.FormatIso(S.Time.front()) : "none");
  Fact("Last swing", S.Size() ? Zone.FormatIso(S.Time.back()) : "none");
  // The hours between the first and last swing: 90,000,000 ms gives 25 h, shown with two decimals.
  Fact("Span",
       S.Size() ? FormatNumber(static_cast<double>(S.Time.back() - S.Time.front()) / MsPerHour, 2) + " h" : "0 h");
  Fact("Swing records",
       std::to_string(S.Size()) + " from " + std::to_string(In.Files) + " data log" + (In.Files == 1 ? "" : "s"));
  // With no row files, the line explains the data logs' rounding. Otherwise it splits the whole
  // run's swings by source; the whole run's accumulator takes every swing, so the two counts add
  // up to the swing records.
  Fact("Figures from",
       In.RowFiles == 0 ? "the data logs alone (no precise rows beside them: angles in whole degrees, axes in whole mm)"
                        : std::to_string(F.Whole.Source.PreciseSwings) + " swings from the precise rows of " +
                              std::to_string(In.RowFiles) + " file" + (In.RowFiles == 1 ? "" : "s") + ", " +
                              std::to_string(F.Whole.Source.LogSwings) + " from the data logs alone");
  if (!C.Filter.empty()) Fact("Cut to", C.Filter);
  // A non-finite latitude means there are no expected rates, and the line tells how to give one.
  Fact("Latitude", std::isfinite(F.LatitudeDeg)
                       ? FormatNumber(F.LatitudeDeg, 4) + "° (" + C.LatitudeSource + ")"
                       : "unknown: give --latitude or a Site.txt beside the logs; the expected rates are unknown");
  Fact("Missed passes", std::to_string(In.MissedPasses()));
  Fact("Markers", std::to_string(In.Markers.size()));
  Fact("Bad lines", std::to_string(In.BadLineCount) + (In.BadLineCount ? " (listed below and in summary.json)" : ""));
  std::string Inputs;
  // The input paths, joined with ", " in the order given.
  for (const std::string& P : C.Paths) Inputs += (Inputs.empty() ? "" : ", ") + P;
  Fact("Read from", Inputs);
  H += "</dl>\n";

  // The contents: the parts of the page, those of SuspensionSection where it holds them.
  H += "<nav id=\"contents\"><strong>Contents:</strong> <a href=\"#summary\">Precession rate</a> · <a "
       "href=\"#ellipse\">The ellipse's part</a> · <a href=\"#hours\">Clock hours</a>";
  // A contents link is added for each of these parts only when SuspensionSection holds an element
  // with its id.
  for (const auto& [Id, Title] : {std::pair{"suspension", "The suspension"}, std::pair{"stalls", "Stalls"},
                                  std::pair{"twin", "The twin"}, std::pair{"twin-replay", "The replay"}})
    if (SuspensionSection.find("id=\"" + std::string(Id) + "\"") != std::string::npos)
      H += std::string(" · <a href=\"#") + Id + "\">" + Title + "</a>";
  H += "</nav>\n";

  // The summary table.
  H += "<h2 id=\"summary\">Precession rate</h2>\n";
  H += "<p>Rates in degrees per hour, positive counter-clockwise seen from above (Foucault's rate is negative in "
       "the northern hemisphere); the deviation is (measured − expected) / |expected|.</p>\n";
  H += "<div class=\"scroll\"><table class=\"summary\">\n<thead><tr><th>Span</th><th>Swings</th><th>Figures from</th>"
       "<th>Measured (°/h) ± error</th><th>Without the ellipse (°/h)</th><th>Foucault (°/h)</th><th>Airy (°/h)</th>"
       "<th>Expected (°/h)</th><th>Deviation (%)</th><th>Verdict</th></tr></thead>\n<tbody>\n";
  // The part rows appear only when there are at least two parts; a single day or month is left to
  // the whole run's row.
  const bool ByPart = F.Parts.size() > 1;
  H += SpanRow(F.Whole);
  if (ByPart)
    for (const TSpanFigures& P : F.Parts) H += SpanRow(P);
  H += "</tbody>\n</table></div>\n";
  // The resolutions quoted in this paragraph come from the same constants the figures use, so the
  // text follows them if they change.
  H += "<p>The swing's ellipse turns the plane too: Airy's precession (3/8)·ω·a·b/L² and the drive's push beside "
       "the centre together (the pendulum's own factor times Airy's rate), and an anisotropic support's turn of an "
       "elliptic swing, found from how the rate follows the signed minor axis b over the span (a day or an hour "
       "takes those of the whole run up to its end as a prior). \"Without the ellipse\" is the measured rate less "
       "that part; the verdict compares it with "
       "Foucault's rate. \"Expected\" is Foucault's rate plus the ellipse's part, and the deviation is the measured "
       "rate's from it. The ellipse's part has an error from its terms' and from the minor axis's measurement, "
       "whose resolution is one count of the position sensors (" +
       FormatNumber(PreciseAxisResolutionMm, 2) + " mm, in the precise rows; " +
       FormatNumber(DataLogAxisResolutionMm, 0) +
       " mm in a data log); the deviation's error combines it with the measured rate's, and within 3 of it a span is "
       "consistent with the law. Settling swings (after Talk, \"Resync\", a restart or a gap, while the running "
       "averages come close to their input) enter no fit and no Airy mean. A day or a clock hour is withheld "
       "(\"----\") unless its other swings cover 90 % of the part of it the run spans.</p>\n";
  H += "<h3 id=\"ellipse\">The ellipse's part</h3>\n<div class=\"scroll\"><table class=\"ellipse\">\n<thead><tr>"
       "<th>Span</th><th>Minor axis (mm)</th><th>Slope: own / Airy's (°/h per mm)</th><th>Factor</th>"
       "<th>Ellipse's rate (°/h)</th></tr></thead>\n<tbody>\n";
  H += EllipseRow(F.Whole);
  if (ByPart)
    for (const TSpanFigures& P : F.Parts) H += EllipseRow(P);
  H += "</tbody>\n</table></div>\n";
  H += "<p>The minor axis is the mean signed one (positive circulating counter-clockwise), with the error of its "
       "measurement: the position readings' noise and the sensors' resolution as far as that noise does not dither "
       "it. The slope is the rate's per mm of minor axis: the pendulum's own beside "
       "Airy's law's; the factor is their ratio (1 for a free swing, about one half for a pendulum driven beside its "
       "centre). \"(prior)\": the factor owes more to the prior (the whole run's up to the span's end; for the whole "
       "run, the laws' alone) than to the span's own ellipse, which varied too little to tell it.</p>\n";
  // HourTable supplies both the counting sentence and, for short runs, the table itself.
  H += "<h2 id=\"hours\">Clock hours</h2>\n" + HourTable(F, Zone);

  // Each plot's SVG goes into the page as given, unescaped; only its heading and caption are
  // escaped.
  for (const TReportPlot& P : Plots) {
    H += "<h2>" + Esc(P.Heading) + "</h2>\n<figure>\n" + P.Svg + "<figcaption>" + Esc(P.Caption) +
         "</figcaption>\n</figure>\n";
  }

  // SuspensionSection is inserted verbatim after the plots, and its ids are the ones the contents
  // bar looked for.
  H += SuspensionSection;
  H += ReadingSections(In);

  // Bad lines and unusable files, the first of them.
  if (In.BadLineCount > 0) {
    // At most 50 rows are listed. The note for the rest counts from BadLineCount, not from the
    // size of the list.
    constexpr size_t Shown = 50;
    H += "<h2 id=\"bad-lines\">Lines and files left out</h2>\n<div class=\"scroll\"><table "
         "class=\"bad\">\n<thead><tr><th>File</th><th>Line</th>"
         "<th>Reason</th></tr></thead>\n<tbody>\n";
    for (size_t K = 0; K < In.BadLines.size() && K < Shown; ++K) {
      const TBadLine& B = In.BadLines[K];
      // A Line of 0 marks a problem with a whole file rather than with one line, as in the entries
      // ReadBeside adds.
      H += "<tr><td class=\"file\">" + Esc(B.File) + "</td><td class=\"n\">" +
           (B.Line ? std::to_string(B.Line) : "whole file") + "</td><td>" + Esc(B.Reason) + "</td></tr>\n";
    }
    H += "</tbody>\n</table></div>\n";
    if (In.BadLineCount > Shown)
      H += "<p class=\"warn\">" + std::to_string(In.BadLineCount - Shown) + " more in summary.json.</p>\n";
  }
  // The files beside the page, the swings' as it was written.
  H += "<p id=\"files\"><small>Made by precessa-report. ";
  // An empty SwingsFile means the swings were not written. A name ending in ".gz" adds the note
  // that it is CSV compressed with gzip.
  if (C.SwingsFile.empty())
    H += "The swings were not written to a file (--swings none); the markers are in markers.csv, the figures in "
         "summary.json, beside this page.";
  else
    H += "The swings are in " + Esc(C.SwingsFile) +
         (C.SwingsFile.ends_with(".gz") ? " (CSV compressed with gzip; pandas, R and DuckDB read it as it is)" : "") +
         ", the markers in markers.csv, the figures in summary.json, beside this page.";
  H += "</small></p>\n</body>\n</html>\n";
  return H;
}
