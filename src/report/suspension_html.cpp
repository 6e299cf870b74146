// The section "The suspension" of the report's page.

#include <cmath>

#include "report/plot_ticks.h"
#include "report/report_suspension.h"
#include "report/svg_plot.h"

namespace {

// "value ± error unit", or "----" and the reason.
std::string Known(double Value, double Error, const std::string& Unit, const std::string& Reason, int Fallback = 2) {
  // Any non-finite value, NaN or infinite, counts as unknown. An empty reason still gives "----
  // (not known)", so the cell never ends in empty brackets.
  if (!std::isfinite(Value)) return "---- (" + (Reason.empty() ? std::string("not known") : Reason) + ")";
  // Fallback goes to FormatWithError unchanged. In this section the rates pass 3, the stiff axis,
  // damping time and phase pass 0, and the rest keep 2.
  return FormatWithError(Value, Error, Fallback) + " " + Unit;
}

}  // namespace

// Builds the section's HTML in a fixed order: a source paragraph, a list of eight figures, a fixed
// explanatory paragraph, then each plot as a figure in the order of Plots. Zone writes the From
// and To times, and each is cut to its first 16 characters, which in an ISO form ends at the
// minutes.
std::string SuspensionHtml(const TReportSuspension& Su, const std::vector<TReportPlot>& Plots, const TLocalZone& Zone) {
  const TSuspensionFigures& F = Su.Figures;
  const TRateVsAzimuth& R = F.RateVsAzimuth;
  std::string H = "<h2 id=\"suspension\">The suspension</h2>\n";
  // Rows of 0 means no precise swing rows were found, so Su.Reason stands in for the whole source
  // paragraph.
  if (Su.Rows == 0) {
    H += "<p id=\"suspension-source\">Not known: " + XmlEscape(Su.Reason) + ".</p>\n";
  } else {
    // The "last rows" note appears only when Cut is set. The stall clause appears only when
    // StalledSwings is above 0.
    H += "<p id=\"suspension-source\">From " + std::to_string(Su.Rows) + " precise swing rows, " +
         XmlEscape(Zone.FormatIso(Su.From).substr(0, 16)) + " to " + XmlEscape(Zone.FormatIso(Su.To).substr(0, 16)) +
         (Su.Cut ? " (the run's last " + std::to_string(MaxSuspensionRows) + " rows)" : "") + "; " +
         std::to_string(F.Swings) + " of them used (settling swings left out" +
         (F.StalledSwings > 0 ? ", and the " + std::to_string(F.StalledSwings) +
                                    " swings of stalls, which sweep no azimuth (see \"Stalls\")"
                              : std::string()) +
         "). The plane has swept " + FormatNumber(F.AzimuthCoveredDeg, 0) +
         "° of its half turn, the temperature ranged over " + FormatNumber(F.TemperatureRangeK, 1) + " K.</p>\n";
  }
  // Without precise rows every figure waits for the same reason.
  const std::string Anisotropy = Su.Rows == 0 ? Su.Reason : F.AnisotropyReason;
  const std::string Rate = Su.Rows == 0 ? Su.Reason : R.Reason;
  const std::string Thermal = Su.Rows == 0 ? Su.Reason : F.ThermalReason;
  // Fact appends one term and its value to H by reference. Both are escaped because the value can
  // carry a free-text reason.
  const auto Fact = [&H](const std::string& Name, const std::string& Value) {
    H += "<dt>" + XmlEscape(Name) + "</dt><dd>" + XmlEscape(Value) + "</dd>\n";
  };
  H += "<dl class=\"facts\" id=\"suspension-figures\">\n";
  Fact("Frequency split (anisotropy)", Known(F.AnisotropyPpm, F.AnisotropyPpmStdErr, "ppm", Anisotropy));
  // A sub-figure's own reason is used only when the parent reason is empty. When the anisotropy
  // fit is missing, all three of its figures show that same reason.
  Fact("Stiff axis", Known(F.StiffAxisDeg, F.StiffAxisDegStdErr, "° (counter-clockwise from East)",
                           Anisotropy.empty() ? F.StiffAxisReason : Anisotropy, 0));
  Fact("Ellipse damping time", Known(F.EllipseDampingS, F.EllipseDampingSStdErr, "s",
                                     Anisotropy.empty() ? F.EllipseDampingReason : Anisotropy, 0));
  Fact("Rate against azimuth: mean R0", Known(R.MeanDegPerHour, R.MeanStdErrDegPerHour, "°/h", Rate, 3));
  Fact("Rate against azimuth: wobble K", Known(R.AmplitudeDegPerHour, R.AmplitudeStdErrDegPerHour, "°/h", Rate, 3));
  Fact("Rate against azimuth: phase θ0",
       Known(R.PhaseDeg, R.PhaseStdErrDeg, "°", Rate.empty() ? R.PhaseReason : Rate, 0));
  // Both thermal figures share one reason, because the expansion is derived from the period slope.
  Fact("Period against temperature", Known(F.PeriodPpmPerK, F.PeriodPpmPerKStdErr, "ppm/K", Thermal));
  Fact("Wire's expansion (twice that)", Known(F.ExpansionPpmPerK, F.ExpansionPpmPerKStdErr, "ppm/K", Thermal));
  H += "</dl>\n";
  // This paragraph is fixed text and is written whatever the figures are.
  H += "<p>The split is how much higher the swing's frequency is along the stiff axis than across it; it turns a "
       "flat swing off that axis into an ellipse, whose Airy precession makes the rate rise and fall twice per turn "
       "of the plane. A Charron ring damps the ellipse (a shorter damping time). The figures wait for the plane to "
       "turn through 90° and for the temperature to range over 1 K; the swings of a stall, which sweep no azimuth, "
       "enter none of the azimuth figures.</p>\n";
  // Plot SVG is inserted as markup without escaping; only the caption is escaped.
  for (const TReportPlot& P : Plots)
    H += "<figure>\n" + P.Svg + "<figcaption>" + XmlEscape(P.Caption) + "</figcaption>\n</figure>\n";
  return H;
}
