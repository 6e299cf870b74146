/*
 * Builds the trial's HTML page as one string: an opening paragraph, the verdict table, three SVG
 * figures and the table of the twin's values. Looks decides which runs appear, only the baseline
 * when the trial is the baseline, and every table and plot loops over it, so both runs keep the
 * same colours, legends and column order throughout. Each plot is a TSvgPlot wrapped by Figure
 * with an escaped caption, and text from the twin or the command line passes through Esc before
 * reaching the markup. The page reads through pointers into the caller's samples, verdicts and
 * twin, which must outlive the call.
 */
#include "twin/twin_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "report/column_series.h"
#include "report/plot_colours.h"
#include "report/plot_ticks.h"
#include "report/report_html.h"
#include "report/svg_plot.h"

namespace {

// The report's page style, and the twin's values the logs could not give.
std::string PageStyle() {
  // The extra rule greys and italicises the cells of values the twin file lacks, used by
  // WobbleCell and ValuesTable.
  return std::string(ReportPageStyle()) + "td.missing { color: #555; font-style: italic; }\n";
}

std::string Esc(const std::string& S) {
  return XmlEscape(S);
}

std::string Fixed(double V, int Decimals) {
  return FormatNumber(V, Decimals);
}

// A run as the plots draw it: the legends say "baseline" and "trial", the page what the trial is.
struct TRunLook {
  const TTwinPageRun* Run;
  std::string Legend;
  const char* Colour;
  const char* StallColour;
};

std::vector<TRunLook> Looks(const TTwinPage& P) {
  // Baseline first, blue with orange stalls, then the trial in red with purple stalls; with
  // TrialIsBaseline the second look is dropped because it would only repeat the baseline.
  std::vector<TRunLook> L{{&P.Baseline, "baseline", PlotColour::Blue, PlotColour::Orange}};
  if (!P.TrialIsBaseline) L.push_back({&P.Trial, "trial", PlotColour::Red, PlotColour::Purple});
  return L;
}

// Ticks of a time axis in hours at a round step, about eight of them, the range kept.
double HourStep(double Hours) {
  // The first step giving at most ten intervals: 24 h takes 3 (8 intervals), 720 h takes 96 (7.5),
  // and anything above 960 h falls to a week of 168.
  for (const double Step : {0.25, 0.5, 1.0, 2.0, 3.0, 6.0, 12.0, 24.0, 48.0, 96.0})
    if (Hours / Step <= 10) return Step;
  return 168;
}

std::string Figure(const std::string& Svg, const std::string& Caption) {
  return "<figure>" + Svg + "<figcaption>" + Esc(Caption) + "</figcaption></figure>\n";
}

std::string RatePlot(const TTwinPage& P) {
  TSvgPlot Plot("plot-rate-azimuth", "Precession rate against azimuth", "azimuth (° counter-clockwise from East)",
                "rate (°/h)");
  Plot.SetXRange(0, 180);
  Plot.SetXTickStep(30);
  for (const TRunLook& L : Looks(P)) {
    const TTwinVerdict& V = *L.Run->Verdict;
    std::vector<TErrorPoint> Bins;
    for (const TAzimuthBin& B : V.Rate.Bins)
      if (std::isfinite(B.RateDegPerHour)) Bins.push_back({B.CentreDeg, B.RateDegPerHour, B.StdErrDegPerHour});
    Plot.AddErrorPoints(L.Legend + ": 10° bins", L.Colour, std::move(Bins));
    // The fitted curve is drawn only when both wobble and mean are finite; a non-finite phase is
    // taken as 0, and the curve is sampled every 3° from 0 to 180, giving 61 points.
    if (std::isfinite(V.WobbleDegPerHour) && std::isfinite(V.Rate.MeanDegPerHour)) {
      const double Phase = std::isfinite(V.Rate.PhaseDeg) ? V.Rate.PhaseDeg : 0;
      std::vector<TPlotPoint> Curve;
      for (int Az = 0; Az <= 180; Az += 3)
        Curve.push_back({double(Az), V.Rate.MeanDegPerHour + V.Rate.AmplitudeDegPerHour *
                                                                 std::sin(2 * (Az - Phase) * std::numbers::pi / 180)});
      Plot.AddLine(L.Legend + ": fit", L.Colour, std::move(Curve), false);
    }
  }
  // Only the baseline's Foucault rate is drawn, so a trial that changes --sim-latitude shows its
  // own rate only in the verdict table.
  const double Foucault = P.Baseline.Verdict->FoucaultDegPerHour;
  if (std::isfinite(Foucault))
    Plot.AddLine("Foucault's rate", PlotColour::Grey, {{0, Foucault}, {180, Foucault}}, true);
  Plot.SetEmptyNote("no azimuth bin with a rate: " + P.Baseline.Verdict->WobbleWhy);
  return Figure(Plot.Svg(),
                "Each run's swing-plane rate in 10° bins of its azimuth (the stalls left out), with the fitted rate "
                "R0 + K sin 2(θ − θ0); K is the wobble. A round support gives a flat line at Foucault's rate.");
}

// A figure of the samples against time in hours, each run's stalls shaded across it.
std::string TimePlot(const TTwinPage& P, const std::string& Id, const std::string& Title, const std::string& YLabel,
                     double TTwinSample::*Value, const std::string& Caption) {
  TSvgPlot Plot(Id, Title, "time since the start (h)", YLabel);
  double X1 = P.Hours;
  Plot.SetXRange(0, X1);
  Plot.SetXTickStep(HourStep(X1));
  // The Y range spans every sample of each shown run; with no samples Lo stays above Hi and
  // becomes 0..1, and a flat series such as all 0 mm is widened to -1..1 so the axis has height.
  double Lo = INFINITY, Hi = -INFINITY;
  for (const TRunLook& L : Looks(P))
    for (const TTwinSample& S : *L.Run->Samples) Lo = std::min(Lo, S.*Value), Hi = std::max(Hi, S.*Value);
  if (!(Lo <= Hi)) Lo = 0, Hi = 1;
  if (Hi - Lo < 1e-6) Lo -= 1, Hi += 1;
  ValueTicks(Lo, Hi, 6);
  Plot.SetYRange(Lo, Hi);
  for (const TRunLook& L : Looks(P)) {
    // Each stall becomes a full-height area from its start to its end hour, built from 64 columns
    // of the constant Lo and Hi, added before the runs' bands.
    for (const TStall& St : L.Run->Verdict->Stalls) {
      constexpr size_t Columns = 64;
      Plot.AddArea(L.Legend + ": stall", L.StallColour, St.FromS / 3600.0, St.ToS / 3600.0,
                   std::vector<double>(Columns, Lo), std::vector<double>(Columns, Hi));
    }
  }
  for (const TRunLook& L : Looks(P)) {
    // The series spans the same 0..X1 hours as the X axis, so sample times are converted from
    // seconds to hours before adding.
    TColumnSeries Series(0, X1, TSvgPlot::PlotWidth);
    for (const TTwinSample& S : *L.Run->Samples) Series.Add(S.TimeS / 3600.0, S.*Value);
    Plot.AddBand(L.Legend, L.Colour, Series);
  }
  Plot.SetEmptyNote("no swings");
  return Figure(Plot.Svg(), Caption);
}

std::string StallCell(const TTwinVerdict& V) {
  // Only the first stall is described, with a count when there are more, e.g. "near 101.5° after
  // 7.9 h, for 2.3 h (3 stalls)"; an ongoing stall has no end, so no duration is given.
  if (!V.Stalled()) return "<td>goes round</td>";
  const TStall& S = V.Stalls.front();
  std::string Text = "near " + Fixed(S.AzimuthDeg, 1) + "° after " + Fixed(S.FromS / 3600.0, 1) + " h";
  if (S.Ongoing) {
    Text += ", still standing at the end";
  } else {
    Text += ", for " + Fixed(S.Hours(), 1) + " h";
  }
  if (V.Stalls.size() > 1) Text += " (" + std::to_string(V.Stalls.size()) + " stalls)";
  return "<td class=\"stalled\">" + Esc(Text) + "</td>";
}

std::string WobbleCell(const TTwinVerdict& V) {
  // A non-finite wobble shows the verdict's reason instead of a number.
  if (!std::isfinite(V.WobbleDegPerHour)) return "<td class=\"missing\">unknown: " + Esc(V.WobbleWhy) + "</td>";
  return "<td class=\"n\">± " + Esc(FormatWithError(V.WobbleDegPerHour, V.WobbleStdErrDegPerHour, 2)) + " °/h</td>";
}

// One column per look and one row per measure; each row loops over the looks again, so the cells
// line up under the run names in the header row.
std::string VerdictTable(const TTwinPage& P) {
  const std::vector<TRunLook> L = Looks(P);
  // In a box of its own that scrolls sideways on a narrow screen, as the report's tables.
  std::string H = "<div class=\"scroll\"><table class=\"verdict\">\n<tr><th></th>";
  for (const TRunLook& R : L) H += "<th>" + Esc(R.Run->Name) + "</th>";
  H += "</tr>\n<tr><th>stall</th>";
  for (const TRunLook& R : L) H += StallCell(*R.Run->Verdict);
  H += "</tr>\n<tr><th>wobble K of the rate</th>";
  for (const TRunLook& R : L) H += WobbleCell(*R.Run->Verdict);
  H += "</tr>\n<tr><th>azimuth swept (stalls left out)</th>";
  for (const TRunLook& R : L) H += "<td class=\"n\">" + Fixed(R.Run->Verdict->CoveredDeg, 0) + "°</td>";
  H += "</tr>\n<tr><th>minor axis up to</th>";
  for (const TRunLook& R : L) H += "<td class=\"n\">" + Fixed(R.Run->Verdict->MaxMinorAxisMm, 1) + " mm</td>";
  H += "</tr>\n<tr><th>mean rate</th>";
  for (const TRunLook& R : L) H += "<td class=\"n\">" + Fixed(R.Run->Verdict->MeanRateDegPerHour, 2) + " °/h</td>";
  H += "</tr>\n<tr><th>Foucault's rate</th>";
  for (const TRunLook& R : L) H += "<td class=\"n\">" + Fixed(R.Run->Verdict->FoucaultDegPerHour, 2) + " °/h</td>";
  return H + "</tr>\n</table></div>\n";
}

std::string ValuesTable(const TTwin& Twin) {
  std::string H =
      "<div class=\"scroll\"><table class=\"values\">\n<tr><th>value</th><th>twin.json</th><th>from</th></tr>\n";
  for (const TTwinValueName& N : TwinValueNames()) {
    // Each value is read through the member pointer its name entry carries; a known value shows
    // its standard error only when that is finite, a missing one shows why it is missing.
    const TTwinValue& V = Twin.*N.Member;
    H += "<tr><td>" + Esc(N.Name) + "</td>";
    if (V.Known()) {
      H += "<td class=\"n\">" +
           Esc(std::isfinite(V.StdErr) ? FormatWithError(V.Value, V.StdErr, 4) : FormatNumber(V.Value, 4)) +
           "</td><td>" + Esc(V.Source) + "</td>";
    } else {
      H += "<td class=\"missing\">missing</td><td class=\"missing\">" + Esc(V.Missing) + "</td>";
    }
    H += "</tr>\n";
  }
  return H + "</table></div>\n";
}

}  // namespace

std::string TwinPageHtml(const TTwinPage& P) {
  std::string H =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n<title>Precessa twin trial: " +
      Esc(P.Trial.Name) + "</title>\n<style>" + PageStyle() + "</style>\n</head>\n<body>\n";
  H += "<h1>Foucault pendulum: the twin's trial</h1>\n";
  // P.Twin may be null, so the state time is printed only when a twin is given and its state time
  // is not empty.
  H += "<p>The twin of " + Esc(P.TwinPath) +
       (P.Twin && !P.Twin->StateTime.empty() ? " (its state of " + Esc(P.Twin->StateTime) + ")" : "") + " swung for " +
       Esc(Fixed(P.Hours, 1)) + " simulated hours " +
       (P.TrialIsBaseline ? "as it is: no change was given, so the trial is the baseline."
                          : "as it is (the baseline) and " + Esc(P.Trial.Name) + " (the trial), from the same start.") +
       "</p>\n";
  if (P.Twin && !P.Twin->Note.empty()) H += "<p class=\"note\">" + Esc(P.Twin->Note) + "</p>\n";
  if (!P.Ideal.empty()) {
    std::string Names;
    // Joins the ideal names with commas, e.g. "damping-time, ring-time", and escapes the whole
    // list once.
    for (const std::string& N : P.Ideal) Names += (Names.empty() ? "" : ", ") + N;
    H += "<p class=\"ideal\">Taken as ideal (the logs could not give them): " + Esc(Names) + ".</p>\n";
  }
  H += "<h2>Verdict</h2>\n" + VerdictTable(P);
  H += "<p>These are the twin's predictions: the pendulum stepped with the values below, the wobble's ± the "
       "standard error of its fit to the simulated swings. They do not carry the uncertainty of the twin's own "
       "values; a trial whose verdict changes within those errors is not settled by it.</p>\n";
  H += "<h2>Plots</h2>\n" + RatePlot(P);
  H += TimePlot(P, "plot-angle", "Swing plane against time", "swing plane, unwrapped (°)", &TTwinSample::AngleDeg,
                "The swing plane's angle, counter-clockwise from East and continued through each half turn; it "
                "falls at Foucault's rate in the north. A stall (shaded) holds it at one azimuth.");
  H += TimePlot(P, "plot-minor", "Minor axis against time", "semi-minor axis (mm)", &TTwinSample::MinorAxisMm,
                "The swing's signed semi-minor axis (positive: counter-clockwise). An anisotropic support opens the "
                "ellipse, whose own precession can stall the plane; a Charron ring keeps it small.");
  // The values table is added only when a twin is given, since it reads every value from it.
  if (P.Twin) H += "<h2>The twin</h2>\n" + ValuesTable(*P.Twin);
  return H + "</body>\n</html>\n";
}
