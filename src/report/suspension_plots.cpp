// The plots of the section "The suspension".

#include <algorithm>
#include <cmath>

#include "report/plot_colours.h"
#include "report/plot_ticks.h"
#include "report/polar_plot.h"
#include "report/report_suspension.h"
#include "report/robust_range.h"
#include "report/svg_plot.h"

using namespace PlotColour;

// Always returns three plots in this order: rate against azimuth, minor axis against azimuth, and
// period against temperature. A plot with no data is still returned and shows its empty note.
std::vector<TReportPlot> MakeSuspensionPlots(const TSwingSeries& S, const TReportSuspension& Su) {
  const TSuspensionFigures& F = Su.Figures;
  const TRateVsAzimuth& Rva = F.RateVsAzimuth;
  std::vector<TReportPlot> Plots;

  {  // The rate against azimuth, polar, with the fit.
    TPolarPlot P("plot-rate-azimuth", "Precession rate against azimuth", "rate (°/h)");
    std::vector<TPolarPoint> Bins;
    // Bins whose rate is not finite are dropped, so an empty bin leaves a gap rather than a point
    // at zero.
    for (const TAzimuthBin& B : Rva.Bins)
      if (std::isfinite(B.RateDegPerHour)) Bins.push_back({B.CentreDeg, B.RateDegPerHour, B.StdErrDegPerHour});
    P.AddPoints("10° bins: mean rate ± standard error", Blue, std::move(Bins));
    // The fit curve needs both R0 and K. A phase that is not known is taken as 0.
    if (std::isfinite(Rva.MeanDegPerHour) && std::isfinite(Rva.AmplitudeDegPerHour)) {
      const double Phase = std::isfinite(Rva.PhaseDeg) ? Rva.PhaseDeg : 0;
      std::vector<TPolarPoint> Curve;
      // There are 60 samples, 3° apart, across the half turn, and sin 2(θ − θ0) repeats every
      // 180°. For example, with θ0 = 0 the sample at Az = 45 gives R0 + K.
      for (int Az = 0; Az < 180; Az += 3)
        Curve.push_back(
            {double(Az), Rva.MeanDegPerHour + Rva.AmplitudeDegPerHour * std::sin(2 * (Az - Phase) * M_PI / 180), 0});
      P.AddCurve("fit R0 + K sin 2(θ − θ0)", Red, std::move(Curve), false);
    }
    // A set fit reason takes precedence over the generic note.
    P.SetEmptyNote(Rva.Reason.empty() ? "no azimuth bin with a rate" : Rva.Reason);
    Plots.push_back({"plot-rate-azimuth", "Rate against azimuth",
                     "The swing plane's rate in bins of its azimuth, drawn at the azimuth and opposite it (the plane "
                     "is a line), with the fitted rate R0 + K sin 2(θ − θ0). An ideal suspension gives a circle; a "
                     "stiffer axis makes the rate rise and fall twice per turn.",
                     P.Svg()});
  }

  {  // The minor axis against azimuth: every swing in a grid, and the bins' means.
    TSvgPlot P("plot-minor-azimuth", "Semi-minor axis against azimuth", "azimuth (° counter-clockwise from East)",
               "semi-minor axis (mm)");
    std::vector<float> Minor;
    // Rows are taken from Su.First onward, keeping only precise rows that are not settling. The
    // grid below uses the same filter, so the range and the plotted swings agree.
    if (Su.Rows > 0)
      for (size_t K = Su.First; K < S.Size(); ++K)
        if (S.Precise(K) && !S.Settling(K)) Minor.push_back(S.Minor[K]);
    // The union with {0, 0, true} forces zero into the range, so the dashed zero line is always
    // inside the plot.
    TValueRange Range = WithMargin(Union(RobustRange(Minor), {0, 0, true}));
    P.SetXRange(0, 180);
    P.SetXTickStep(30);
    if (!Minor.empty() && Range.Known) {
      double Lo = Range.Lo, Hi = Range.Hi;
      // The same Lo and Hi then set both the y range and the grid rows, so the density cells line
      // up with the axis.
      ValueTicks(Lo, Hi, 6);
      P.SetYRange(Lo, Hi);
      // 180 columns over 0–180 makes each column one degree wide.
      TDensityGrid Grid(0, 180, Lo, Hi, 180, 80);
      for (size_t K = Su.First; K < S.Size(); ++K)
        if (S.Precise(K) && !S.Settling(K))
          Grid.Add(std::fmod(std::fmod(S.Angle[K], 180.0) + 180.0, 180.0), S.Minor[K]);
      P.AddDensity("swings (darker: more)", Orange, Grid);
      std::vector<TPlotPoint> Means;
      // A bin without swings gets NaN, which lifts the pen, so the mean line breaks there instead
      // of dropping to a value.
      for (const TAzimuthBin& B : Rva.Bins) Means.push_back({B.CentreDeg, B.Swings > 0 ? B.MinorAxisMm : NAN});
      P.AddLine("mean of each 10° bin", Red, std::move(Means), false);
      P.AddLine("zero (a flat swing)", Grey, {{0, 0}, {180, 0}}, true);
    }
    P.SetEmptyNote("no precise swing rows");
    Plots.push_back({"plot-minor-azimuth", "Minor axis against azimuth",
                     "The signed semi-minor axis (positive: counter-clockwise) of every non-settling swing against "
                     "the azimuth of its plane. A stiffer axis opens the ellipse one way on one side of it and the "
                     "other way on the other side.",
                     P.Svg()});
  }

  {  // The period against temperature: the half hours' means and the fitted line.
    TSvgPlot P("plot-period-fit", "Period against temperature", "temperature (°C)", "period (s)");
    std::vector<TErrorPoint> Points;
    // The extremes start at ±infinity, so the first point sets them.
    double T0 = INFINITY, T1 = -INFINITY, P0 = INFINITY, P1 = -INFINITY;
    for (const TPeriodPoint& Q : F.PeriodPoints) {
      // The error is NaN, so these points draw without bars.
      Points.push_back({Q.TemperatureC, Q.PeriodS, NAN});
      T0 = std::min(T0, Q.TemperatureC), T1 = std::max(T1, Q.TemperatureC);
      P0 = std::min(P0, Q.PeriodS), P1 = std::max(P1, Q.PeriodS);
    }
    if (!Points.empty()) {
      // Ranges that are too narrow are widened so neither axis has zero width. For example, a
      // single point at 21.0 °C gives 20.9–21.1, and equal periods get ±1e-6 s.
      if (T1 - T0 < 0.2) T0 -= 0.1, T1 += 0.1;
      if (P1 - P0 < 1e-6) P0 -= 1e-6, P1 += 1e-6;
      // Margins are 5% of the temperature span and 8% of the period span.
      const double Tm = (T1 - T0) * 0.05, Pm = (P1 - P0) * 0.08;
      T0 -= Tm, T1 += Tm, P0 -= Pm, P1 += Pm;
      ValueTicks(T0, T1, 8);
      ValueTicks(P0, P1, 6);
      P.SetXRange(T0, T1);
      P.SetYRange(P0, P1);
      P.AddErrorPoints("half-hour means", Purple, std::move(Points));
      // The line is P(T) = P̄·(1 + s·1e-6·(T − T̄)). For example, with 2 s, 20 ppm/K and 1 K above
      // the mean, P = 2.00004 s. Because it is straight, its two ends at the axis edges are
      // enough.
      if (std::isfinite(F.PeriodPpmPerK) && std::isfinite(F.PeriodAtMeanS)) {
        const auto Line = [&](double T) {
          return F.PeriodAtMeanS * (1 + F.PeriodPpmPerK * 1e-6 * (T - F.MeanTemperatureC));
        };
        P.AddLine("fit: " + FormatWithError(F.PeriodPpmPerK, F.PeriodPpmPerKStdErr, 2) + " ppm/K", Red,
                  {{T0, Line(T0)}, {T1, Line(T1)}}, false);
      }
    }
    P.SetEmptyNote(F.ThermalReason.empty() ? "no half hour with a period and a temperature" : F.ThermalReason);
    Plots.push_back(
        {"plot-period-fit", "Period against temperature, fitted",
         "Each half hour's mean period (the amplitude's part removed) against its mean temperature, and "
         "the fitted line. Where the plane has swept enough azimuths the fit also takes out the period's rise "
         "and fall with the azimuth (an anisotropic support's), which the points still hold, so they may "
         "stray from the line. The wire's length grows twice as fast as the period.",
         P.Svg()});
  }
  return Plots;
}
