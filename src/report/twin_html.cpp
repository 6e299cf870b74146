/*
 * Builds the page's twin section. TwinHtml writes a heading, the twin's note and a table of its
 * values, then either the replay's reason or its start state, verdict, three SVG figures and the
 * half-hour table. ValuesTable walks TwinFields, reading each value through the field's member
 * pointer, and formats it with ValueText. The plots and BlockTable read the TTwinReplay that
 * ReplayTwin filled, whose sample times are seconds after its From. Every string taken from the
 * data passes through XmlEscape before it joins the markup.
 */
#include "report/twin_html.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "report/plot_colours.h"
#include "report/plot_ticks.h"
#include "report/report_twin.h"
#include "report/svg_plot.h"

namespace {

using namespace PlotColour;

// A value with its error in the unit, or "----" and why.
std::string ValueText(const TTwinValue& V, const TTwinField& F) {
  // An unknown value shows only the dashes here; ValuesTable puts its missing reason in its own
  // column instead.
  if (!V.Known()) return "----";
  const double Magnitude = std::fabs(V.Value);
  // Settings and tiny or huge values keep their significant digits.
  if (!(std::isfinite(V.StdErr) && V.StdErr > 0)) {
    char Text[64];
    std::snprintf(Text, sizeof Text, Magnitude != 0 && (Magnitude < 0.01 || Magnitude >= 1e6) ? "%.4g" : "%.4f",
                  V.Value);
    // *F.Unit is false for an empty unit string, so a unitless field gets no trailing space.
    return std::string(Text) + (*F.Unit ? std::string(" ") + F.Unit : "");
  }
  // Small nonzero values with an error take three significant digits and a two-digit error:
  // 0.001234 ± 0.000056 prints as "0.00123 ± 5.6e-05".
  if (Magnitude != 0 && Magnitude < 0.01) {
    char Text[96];
    std::snprintf(Text, sizeof Text, "%.3g ± %.2g", V.Value, V.StdErr);
    return std::string(Text) + (*F.Unit ? std::string(" ") + F.Unit : "");
  }
  // Every other value with an error goes through the shared FormatWithError, as BlockTable's
  // figures do.
  return FormatWithError(V.Value, V.StdErr) + (*F.Unit ? std::string(" ") + F.Unit : "");
}

std::string ValuesTable(const TTwin& T) {
  std::string H =
      "<div class=\"scroll\"><table class=\"twin\" id=\"twin-values\">\n<thead><tr><th>Value</th>"
      "<th>twin.json</th><th>Fitted ± error</th><th>From</th></tr></thead>\n<tbody>\n";
  // One row per field, in TwinFields' order; T.*F.Value picks the TTwinValue member that the field
  // names.
  for (const TTwinField& F : TwinFields()) {
    const TTwinValue& V = T.*F.Value;
    H += "<tr><td>" + XmlEscape(F.Name) + "</td><td><code>" + F.Key + "</code></td>";
    if (V.Known())
      H += "<td class=\"n\">" + XmlEscape(ValueText(V, F)) + "</td><td>" + XmlEscape(V.Source) + "</td></tr>\n";
    else
      H += "<td class=\"n\">----</td><td class=\"withheld\">" + XmlEscape(V.Missing) + "</td></tr>\n";
  }
  // The tick and the last swing's time are not TTwinValue fields, so they get fixed rows after the
  // loop, with no error and no missing reason.
  H += "<tr><td>Controller's tick</td><td><code>tick_us</code></td><td class=\"n\">" +
       std::to_string(T.TickMicroseconds) + " µs</td><td>the console's controller</td></tr>\n";
  H += "<tr><td>Last swing</td><td><code>state_time</code></td><td class=\"n\">" + XmlEscape(T.StateTime) +
       "</td><td>the last swing record</td></tr>\n";
  H += "</tbody>\n</table></div>\n";
  return H;
}

// The measured unwrapped angle and the twin's, over the replay's span.
std::string AnglePlot(const TTwinReplay& R, const TReportInput& In, const TReportFigures& F) {
  const TSwingSeries& S = In.Swings;
  // The x axis is the replay's span in the report's millisecond times, so both series share From
  // and To.
  const double X0 = static_cast<double>(R.From), X1 = static_cast<double>(R.To);
  TSvgPlot P("plot-twin-angle", "Swing-plane angle: the pendulum and its twin", "local time", "angle (°)", &In.Zone);
  P.SetXRange(X0, X1);
  TColumnSeries Measured(X0, X1, TSvgPlot::PlotWidth), Twin(X0, X1, TSvgPlot::PlotWidth);
  for (size_t K = 0; K < S.Size(); ++K)
    if (S.Precise(K) && !S.Settling(K)) Measured.Add(static_cast<double>(S.Time[K]), F.Unwrapped[K]);
  // Twin times are seconds after From, hence ×1000. AngleOffsetDeg shifts the twin onto the
  // measured turn: a start of 365° and a first twin angle of 5° give an offset of 360.
  for (const TTwinSample& T : R.Samples) Twin.Add(X0 + T.TimeS * 1000, T.AngleDeg + R.AngleOffsetDeg);
  // Both bands get the same last argument, ten minutes in milliseconds.
  P.AddBand("measured", Blue, Measured, 10 * 60 * 1000);
  P.AddBand("twin", Orange, Twin, 10 * 60 * 1000);
  return P.Svg();
}

// Mirrors AnglePlot with the signed minor axis; the twin's minor axis needs no offset.
std::string MinorPlot(const TTwinReplay& R, const TReportInput& In) {
  const TSwingSeries& S = In.Swings;
  const double X0 = static_cast<double>(R.From), X1 = static_cast<double>(R.To);
  TSvgPlot P("plot-twin-minor", "Minor axis: the pendulum and its twin", "local time", "minor axis (mm)", &In.Zone);
  P.SetXRange(X0, X1);
  TColumnSeries Measured(X0, X1, TSvgPlot::PlotWidth), Twin(X0, X1, TSvgPlot::PlotWidth);
  for (size_t K = 0; K < S.Size(); ++K)
    if (S.Precise(K) && !S.Settling(K)) Measured.Add(static_cast<double>(S.Time[K]), S.Minor[K]);
  for (const TTwinSample& T : R.Samples) Twin.Add(X0 + T.TimeS * 1000, T.MinorAxisMm);
  P.AddBand("measured", Blue, Measured, 10 * 60 * 1000);
  P.AddBand("twin", Orange, Twin, 10 * 60 * 1000);
  return P.Svg();
}

// The half hours' rates: the measured ones with their errors, the twin's as a line.
std::string RatePlot(const TTwinReplay& R, const TReportInput& In) {
  TSvgPlot P("plot-twin-rate", "Precession rate by half hour: the pendulum and its twin", "local time", "rate (°/h)",
             &In.Zone);
  P.SetXRange(static_cast<double>(R.From), static_cast<double>(R.To));
  std::vector<TErrorPoint> Measured;
  std::vector<TPlotPoint> Twin;
  for (const TReplayBlock& B : R.Blocks) {
    // Each block's point sits at its middle, From plus fifteen minutes.
    const double X = static_cast<double>(B.From) + ReplayBlockMs / 2.0;
    Measured.push_back({X, B.MeasuredRate, B.MeasuredRateErr});
    Twin.push_back({X, B.TwinRate});
  }
  P.AddErrorPoints("measured", Blue, std::move(Measured));
  // The twin's rates form a line, while the measured ones are points with their error bars.
  P.AddLine("twin", Orange, std::move(Twin), false);
  return P.Svg();
}

// An error the twin does not carry is not written as "± 0".
double Shown(double Error) {
  // A NaN error also comes out as NaN, since the comparison is false. A zero error, as every block
  // gets when SupportRelErr is 0, becomes NaN too.
  return Error > 0 ? Error : std::numeric_limits<double>::quiet_NaN();
}

// The half hours' rates and minor axes side by side.
std::string BlockTable(const TTwinReplay& R, const TLocalZone& Zone) {
  std::string H =
      "<div class=\"scroll\"><table class=\"twin-blocks\" id=\"twin-blocks\">\n<thead><tr>"
      "<th>Half hour</th><th>Measured rate (°/h) ± error</th><th>Twin's rate (°/h) ± error</th>"
      "<th>Measured minor axis (mm) ± error</th><th>Twin's minor axis (mm) ± error</th></tr></thead>\n"
      "<tbody>\n";
  for (const TReplayBlock& B : R.Blocks) {
    // The first 16 characters of the ISO time keep the date with hours and minutes.
    H += "<tr><td>" + XmlEscape(Zone.FormatIso(B.From).substr(0, 16)) + "</td><td class=\"n\">" +
         XmlEscape(FormatWithError(B.MeasuredRate, B.MeasuredRateErr)) + "</td><td class=\"n\">" +
         XmlEscape(FormatWithError(B.TwinRate, Shown(B.TwinRateErr))) + "</td><td class=\"n\">" +
         XmlEscape(FormatWithError(B.MeasuredMinor, B.MeasuredMinorErr, 2)) + "</td><td class=\"n\">" +
         XmlEscape(FormatWithError(B.TwinMinor, Shown(B.TwinMinorErr), 2)) + "</td></tr>\n";
  }
  H += "</tbody>\n</table></div>\n";
  return H;
}

}  // namespace

std::string TwinHtml(const TTwin& T, const TTwinReplay& R, const TReportInput& In, const TReportFigures& F) {
  std::string H = "<h2 id=\"twin\">The twin</h2>\n";
  H += "<p>The twin is the simulator's pendulum fitted to this one (twin.json beside this page): each value with its "
       "standard error and where it came from, or \"----\" and why the logs cannot give it; the simulator then takes "
       "the ideal value.</p>\n";
  H += "<p id=\"twin-note\">" + XmlEscape(T.Note) + "</p>\n";
  H += ValuesTable(T);
  H += "<h3 id=\"twin-replay\">The replay</h3>\n";
  // Without a replay only the reason is shown: the figures and the table are left out, so they
  // never draw an empty Samples or Blocks.
  if (!R.Done()) {
    H += "<p id=\"twin-verdict\">No replay: " + XmlEscape(R.Reason) + ".</p>\n";
    return H;
  }
  // The plane angle is folded into [0, 180). fmod keeps the sign, so the second fmod after adding
  // 180 maps -30 to 150 and 200 to 20. The support sentence names the relative error only when
  // SupportRelErr is positive.
  H += "<p>The twin started at " + XmlEscape(In.Zone.FormatIso(R.From).substr(0, 16)) +
       " from the state the precise rows " + "give there (plane at " +
       XmlEscape(FormatNumber(std::fmod(std::fmod(R.StartAngleDeg, 180.0) + 180.0, 180.0), 1)) + "°, minor axis " +
       XmlEscape(FormatNumber(R.StartMinorMm, 2)) + " mm, amplitude " + XmlEscape(FormatNumber(R.StartAmplitudeMm, 1)) +
       " mm) and swung alone through the same " +
       XmlEscape(FormatNumber(static_cast<double>(R.To - R.From) / MsPerHour, 1)) +
       " h. Its rate and minor axis are held against the measured ones half hour by half hour; a figure agrees when "
       "the rms difference lies within " +
       FormatNumber(ReplaySigmas, 0) +
       " times the rms of the errors both carry: the measured figure's own (the plane's wander and the sensors' "
       "noise) and the twin's from its fitted support (" +
       (R.SupportRelErr > 0
            ? "the minor axis and the ellipse's part of the rate, the measured rate less Foucault's, scale with the "
              "split and the ellipse's damping time, whose relative errors combine to " +
                  FormatNumber(R.SupportRelErr * 100, 1) + " %"
            : std::string("none: the twin's support is not fitted")) +
       ")." +
       (R.Ideal.empty() ? std::string()
                        : " Taken as ideal in the twin: " +
                              [&R] {
                                std::string L;
                                // Names are joined with ", ", for example two names as "A, B". The
                                // lambda runs only when Ideal is not empty.
                                for (const std::string& N : R.Ideal) L += (L.empty() ? "" : ", ") + N;
                                return XmlEscape(L);
                              }() +
                              ".") +
       "</p>\n";
  // The paragraph's class, "consistent" or "off", follows R.Replays, which Judge set together with
  // the verdict text.
  H += "<p id=\"twin-verdict\" class=\"" + std::string(R.Replays ? "consistent" : "off") + "\"><strong>" +
       XmlEscape(R.Verdict) + "</strong></p>\n";
  H += "<figure>\n" + AnglePlot(R, In, F) +
       "<figcaption>The swing plane's unwrapped angle, measured (blue) and the twin's (orange), from the same "
       "start.</figcaption>\n</figure>\n";
  H += "<figure>\n" + MinorPlot(R, In) +
       "<figcaption>The signed minor axis (positive circulating counter-clockwise), measured (blue) and the "
       "twin's true one (orange).</figcaption>\n</figure>\n";
  H += "<figure>\n" + RatePlot(R, In) +
       "<figcaption>Each half hour's rate: measured with its standard error (blue), the twin's (orange).</figcaption>\n"
       "</figure>\n";
  H += BlockTable(R, In.Zone);
  return H;
}
