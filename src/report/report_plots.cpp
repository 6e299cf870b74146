/*
 * Builds the report's SVG plots from the swing series and the computed figures, in the order the
 * page shows them: angle (only for runs up to a day), residual, hourly rate, amplitude, semi-minor
 * axis, period against time and against temperature, three climate plots, then missed passes. Each
 * block makes a TSvgPlot, sets its axes, adds bands, lines or bars, and passes it to Add, which
 * renders it into a TReportPlot with its id, heading and caption. The shared time axis X0..X1
 * spans the swings and widens for any marker outside them. Value axes come from robust ranges with
 * a margin, so a few outlying swings do not set the scale.
 */
#include "report/report_plots.h"

#include <algorithm>
#include <cmath>

#include "report/plot_colours.h"
#include "report/plot_ticks.h"
#include "report/robust_range.h"
#include "report/svg_plot.h"

namespace {

using namespace PlotColour;

const std::string TimeLabel = "local time";

// Bins each swing's value into the pixel columns between X0 and X1 by the swing's time; Values
// must hold at least S.Size() entries, since it is indexed in step with S.Time.
TColumnSeries TimeBand(const TSwingSeries& S, const std::vector<float>& Values, double X0, double X1) {
  TColumnSeries Band(X0, X1, TSvgPlot::PlotWidth);
  for (size_t K = 0; K < S.Size(); ++K) Band.Add(static_cast<double>(S.Time[K]), Values[K]);
  return Band;
}

// Swings further apart than this are not joined by a line: the console was off between them.
constexpr double JoinGapMs = 10 * 60 * 1000;
// A run longer than this shows the residual from the law alone, without the angle itself.
constexpr double AngleShownUpToMs = MsPerDay;
// The running scatter band of the residual: the spread of at least this many swings.
constexpr uint32_t ScatterSwings = 30;

// A value axis for the bulk of the values (and whatever else must show), with a margin.
void SetRobustY(TSvgPlot& P, TValueRange Range) {
  // The margin is added first; an unknown range (for example, no finite value) leaves the plot's
  // own y range untouched.
  Range = WithMargin(Range);
  if (Range.Known) P.SetYRange(Range.Lo, Range.Hi);
}

// NaN and infinite entries are skipped, so a list with no finite value gives an unknown range.
TValueRange RangeOf(std::initializer_list<double> Values) {
  TValueRange R;
  for (const double V : Values)
    if (std::isfinite(V)) R = Union(R, {V, V, true});
  return R;
}

}  // namespace

std::vector<TReportPlot> MakeReportPlots(const TReportInput& In, const TReportFigures& F) {
  const TSwingSeries& S = In.Swings;
  std::vector<TReportPlot> Plots;
  // With no swings the axis starts as 0..1 before the markers widen it.
  double X0 = S.Size() ? static_cast<double>(S.Time.front()) : 0,
         X1 = S.Size() ? static_cast<double>(S.Time.back()) : 1;
  for (const TDataLogMarker& M : In.Markers)
    X0 = std::min(X0, static_cast<double>(M.Time)), X1 = std::max(X1, static_cast<double>(M.Time));
  const auto Add = [&Plots](const TSvgPlot& P, std::string Id, std::string Heading, std::string Caption) {
    Plots.push_back({std::move(Id), std::move(Heading), std::move(Caption), P.Svg()});
  };
  // The rates with the digits the measured rate's error needs.
  const int RateDecimals = DecimalsForError(F.Whole.Measured.StdErrDegPerHour, 3, 3);
  const auto Rate = [RateDecimals](double R) { return FormatNumber(R, RateDecimals) + " °/h"; };

  // The law's line through the run's mean point (else the fitted one), and each swing's residual.
  const bool Expected = std::isfinite(F.Whole.ExpectedDegPerHour) && std::isfinite(F.MeanAngleDeg);
  const bool Fitted = F.Whole.Measured.Known() && std::isfinite(F.MeanAngleDeg);
  // The reference is the expected rate when the latitude and the mean angle are known, else the
  // fitted rate, else unknown; in the last case every residual stays NaN.
  const double ReferenceRate = Expected ? F.Whole.ExpectedDegPerHour
                               : Fitted ? F.Whole.Measured.RateDegPerHour
                                        : UnknownFigure;
  const auto Reference = [&F](double X, double RateDegPerHour) {
    // A straight line through (MeanTime, MeanAngleDeg): at 10 °/h, a point one hour after MeanTime
    // lies 10° above the mean angle.
    return F.MeanAngleDeg + RateDegPerHour * (X - static_cast<double>(F.MeanTime)) / MsPerHour;
  };
  std::vector<float> Residual(S.Size(), std::nanf(""));
  if (std::isfinite(ReferenceRate))
    for (size_t K = 0; K < S.Size(); ++K)
      Residual[K] = static_cast<float>(F.Unwrapped[K] - Reference(static_cast<double>(S.Time[K]), ReferenceRate));

  // Only runs spanning at most AngleShownUpToMs get this plot; for longer runs the angle's scale
  // would hide the residual.
  if (X1 - X0 <= AngleShownUpToMs) {  // The unwrapped angle with the fitted and the expected line.
    TSvgPlot P("plot-angle", "Swing-plane angle, unwrapped", TimeLabel, "angle (°)", &In.Zone);
    P.SetXRange(X0, X1);
    P.AddBand("measured", Blue, TimeBand(S, F.Unwrapped, X0, X1), JoinGapMs);
    const auto Line = [&](double SlopeDegPerHour) {
      std::vector<TPlotPoint> Points;
      for (const double X : {X0, X1}) Points.push_back({X, Reference(X, SlopeDegPerHour)});
      return Points;
    };
    // The lines are straight, so adding their two end values to the range is enough to keep them
    // fully on the plot.
    TValueRange Range = RobustRange(F.Unwrapped);
    if (Fitted) {
      P.AddLine("fitted " + Rate(F.Whole.Measured.RateDegPerHour), Red, Line(F.Whole.Measured.RateDegPerHour), false);
      Range = Union(Range, RangeOf({Reference(X0, F.Whole.Measured.RateDegPerHour),
                                    Reference(X1, F.Whole.Measured.RateDegPerHour)}));
    }
    if (Expected) {
      P.AddLine("expected " + Rate(F.Whole.ExpectedDegPerHour), Green, Line(F.Whole.ExpectedDegPerHour), true);
      Range =
          Union(Range, RangeOf({Reference(X0, F.Whole.ExpectedDegPerHour), Reference(X1, F.Whole.ExpectedDegPerHour)}));
    }
    SetRobustY(P, Range);
    Add(P, "plot-angle", "Swing-plane angle",
        "The angle of the swing plane from east, counter-clockwise positive, made continuous modulo 180°; "
        "the fitted line is the least-squares rate of the whole run, the expected line turns at Foucault's "
        "plus Airy's rate through the same mean point. The residual below shows what the angle's scale hides.");
  }

  {  // The residual from the law: measured minus expected, with its running scatter.
    TSvgPlot P("plot-residual",
               Expected ? "Residual from the law: measured minus expected angle"
                        : "Residual from the fitted line: measured minus fitted angle",
               TimeLabel, "residual (°)", &In.Zone);
    P.SetXRange(X0, X1);
    const TColumnSeries Band = TimeBand(S, Residual, X0, X1);
    std::vector<double> Lo, Hi;
    // Lo and Hi come back as the running spread of at least ScatterSwings swings around each
    // column and form the shaded band.
    RunningSpread(Band, ScatterSwings, Lo, Hi);
    P.AddArea("± 1 standard deviation", Blue, X0, X1, std::move(Lo), std::move(Hi));
    P.AddBand("measured − " + std::string(Expected ? "expected" : "fitted"), Blue, Band, JoinGapMs);
    // Zero is forced into the range so the law's zero line is always visible.
    TValueRange Range = Union(RobustRange(Residual), RangeOf({0.0}));
    if (Expected) {
      P.AddLine("the law (" + Rate(F.Whole.ExpectedDegPerHour) + ")", Green, {{X0, 0}, {X1, 0}}, true);
      if (Fitted) {
        // Against the law, the fitted line becomes the rate difference through the mean time:
        // fitted 15.2 °/h against an expected 15.0 °/h gives +0.4° two hours after MeanTime.
        const double Off = F.Whole.Measured.RateDegPerHour - F.Whole.ExpectedDegPerHour;
        const double C = static_cast<double>(F.MeanTime);
        P.AddLine("fitted " + Rate(F.Whole.Measured.RateDegPerHour), Red,
                  {{X0, Off * (X0 - C) / MsPerHour}, {X1, Off * (X1 - C) / MsPerHour}}, false);
      }
    } else if (Fitted) {
      P.AddLine("fitted " + Rate(F.Whole.Measured.RateDegPerHour), Red, {{X0, 0}, {X1, 0}}, false);
    }
    SetRobustY(P, Range);
    P.SetEmptyNote("no rate: too few swings with an angle");
    Add(P, "plot-residual", Expected ? "Residual from the law" : "Residual from the fitted line",
        std::string("Each swing's unwrapped angle minus the angle ") +
            (Expected ? "the law expects (Foucault's plus Airy's rate of the whole run, through the run's mean point)"
                      : "of the fitted line (the latitude is not known, so no law)") +
            ": the light strokes span each pixel column's swings, the line is their mean, the shade the running "
            "standard deviation of about " +
            std::to_string(ScatterSwings) + " swings. A steady slope is a rate off the law.");
  }

  {  // Hourly rates with error bars against the expected rate.
    TSvgPlot P("plot-rate", "Precession rate, hour by hour", TimeLabel, "rate (°/h)", &In.Zone);
    double H0 = F.Hours.empty() ? X0 : static_cast<double>(F.Hours.front().Start);
    // The hour axis runs from the first hour's start to the end of the last hour, so each hour's
    // point sits at its middle.
    double H1 = F.Hours.empty() ? X1 : static_cast<double>(F.Hours.back().Start + MsPerHour);
    P.SetXRange(H0, H1);
    size_t Known = 0;
    for (const THourFigures& H : F.Hours) Known += H.Measured.Known() ? 1 : 0;
    // Error bars are drawn only when there are at least four pixel columns per known hour; with
    // more hours, each column shows the range of its hours' rates instead.
    if (Known <= static_cast<size_t>(TSvgPlot::PlotWidth / 4)) {
      std::vector<TErrorPoint> Points;
      for (const THourFigures& H : F.Hours)
        if (H.Measured.Known())
          Points.push_back(
              {static_cast<double>(H.Start + MsPerHour / 2), H.Measured.RateDegPerHour, H.Measured.StdErrDegPerHour});
      P.AddErrorPoints("measured ± standard error", Blue, std::move(Points));
    } else {
      TColumnSeries Band(H0, H1, TSvgPlot::PlotWidth);
      for (const THourFigures& H : F.Hours)
        Band.Add(static_cast<double>(H.Start + MsPerHour / 2), H.Measured.RateDegPerHour);
      P.AddBand("measured (range of the hours in a column)", Blue, Band);
    }
    // The expected rate is drawn as steps, one flat segment per hour; a NaN point breaks the line
    // wherever consecutive kept hours are more than an hour apart, so 10:00 and 12:00 are not
    // joined.
    if (F.Hours.size() <= static_cast<size_t>(TSvgPlot::PlotWidth / 4)) {
      std::vector<TPlotPoint> Expected;
      TRealTimeMs Previous = 0;
      // Beside the hours with a measured rate only: a few swings at a start, with their settling
      // ellipse, would set the scale.
      for (const THourFigures& H : F.Hours) {
        if (!std::isfinite(H.ExpectedDegPerHour) || !H.Measured.Known()) continue;
        if (!Expected.empty() && H.Start - Previous > MsPerHour) Expected.push_back({NAN, NAN});
        Expected.push_back({static_cast<double>(H.Start), H.ExpectedDegPerHour});
        Expected.push_back({static_cast<double>(H.Start + MsPerHour), H.ExpectedDegPerHour});
        Previous = H.Start;
      }
      if (!Expected.empty()) P.AddLine("expected", Green, std::move(Expected), true);
    } else {
      TColumnSeries Band(H0, H1, TSvgPlot::PlotWidth);
      for (const THourFigures& H : F.Hours)
        if (H.Measured.Known()) Band.Add(static_cast<double>(H.Start + MsPerHour / 2), H.ExpectedDegPerHour);
      if (!Band.Empty()) P.AddBand("expected", Green, Band, JoinGapMs);
    }
    std::vector<double> Rates, Expectations;
    for (const THourFigures& H : F.Hours)
      if (H.Measured.Known()) Rates.push_back(H.Measured.RateDegPerHour), Expectations.push_back(H.ExpectedDegPerHour);
    TValueRange Range = RobustRange(Rates);
    // The expectations widen the range only when some measured rate exists, so expected values
    // alone never set the scale.
    if (Range.Known) Range = Union(Range, RobustRange(Expectations));
    SetRobustY(P, Range);
    P.SetEmptyNote("no hour with enough swings for a rate");
    Add(P, "plot-rate", "Hourly precession rate",
        "Each clock hour's least-squares rate with its standard error (from the scatter of block means), "
        "and the rate expected from Foucault's law at the site plus Airy's rate of that hour's ellipse.");
  }

  {  // Semi-axes, each on an axis of its own: the minor one is a hundred times smaller.
    // The measured amplitude where the precise rows hold it; the semi-major axis of the data log
    // is the set-point while amplitude control is on.
    const bool Measured = std::any_of(S.Amplitude.begin(), S.Amplitude.end(), [](float A) { return std::isfinite(A); });
    TSvgPlot P("plot-axes", Measured ? "Amplitude, measured" : "Amplitude: semi-major axis", TimeLabel,
               Measured ? "amplitude (mm)" : "semi-major axis (mm)", &In.Zone);
    P.SetXRange(X0, X1);
    if (Measured) {
      P.AddBand("measured amplitude", Blue, TimeBand(S, S.Amplitude, X0, X1), JoinGapMs);
      SetRobustY(P, RobustRange(S.Amplitude));
    } else {
      P.AddBand("semi-major axis", Blue, TimeBand(S, S.Major, X0, X1), JoinGapMs);
      SetRobustY(P, RobustRange(S.Major));
    }
    Add(P, "plot-axes", "Amplitude",
        std::string(Measured ? "The swing's amplitude as measured (rim crossings or the position sensors), never the "
                               "set-point; swings without a measured amplitude are left out. "
                             : "The semi-major axis as the data log holds it (under amplitude control the "
                               "set-point, not a measurement). ") +
            "Each pixel column shows the least to the greatest value of its swings (light) and their mean (line).");
    TSvgPlot M("plot-minor", "Ellipse: semi-minor axis", TimeLabel, "semi-minor axis (mm)", &In.Zone);
    M.SetXRange(X0, X1);
    M.AddBand("semi-minor axis (negative: clockwise)", Orange, TimeBand(S, S.Minor, X0, X1), JoinGapMs);
    M.AddLine("zero (a flat swing)", Grey, {{X0, 0}, {X1, 0}}, true);
    SetRobustY(M, Union(RobustRange(S.Minor), RangeOf({0.0})));
    Add(M, "plot-minor", "Ellipse",
        "The signed semi-minor axis, which sets Airy's rate; the swings of a start, before the ellipse settles, are "
        "marked at the edge rather than set the scale.");
  }

  {  // Period against time and against temperature.
    TSvgPlot P("plot-period-time", "Period", TimeLabel, "period (s)", &In.Zone);
    P.SetXRange(X0, X1);
    // One period range, with its margin, serves as the y axis here and in the temperature plot
    // below, so the two plots share a scale.
    const TValueRange Periods = WithMargin(RobustRange(S.Period));
    std::vector<double> Medians;
    if (Periods.Known) {
      // The per-column medians are computed only when the period range is known and are passed to
      // the band as its line.
      TColumnMedians Median(X0, X1, TSvgPlot::PlotWidth, Periods.Lo, Periods.Hi);
      for (size_t K = 0; K < S.Size(); ++K) Median.Add(static_cast<double>(S.Time[K]), S.Period[K]);
      Medians = Median.Medians();
      P.SetYRange(Periods.Lo, Periods.Hi);
    }
    P.AddBand("period (light: least to greatest; line: median)", Purple, TimeBand(S, S.Period, X0, X1), JoinGapMs,
              std::move(Medians));
    P.SetEmptyNote("no swing with both centre-pass times");
    Add(P, "plot-period-time", "Period against time",
        "The swing period from the two half swings' centre-pass times: each pixel column's least to greatest "
        "period (light) and its median (line). A half swing after a start is marked at the edge.");

    const TValueRange Temperatures = RobustRange(S.Temperature);
    TSvgPlot Q("plot-period-temperature", "Period against temperature", "temperature (°C)", "period (s)");
    if (Temperatures.Known && Periods.Known) {
      const TValueRange T = WithMargin(Temperatures);
      double A = T.Lo, B = T.Hi, C = Periods.Lo, D = Periods.Hi;
      // ValueTicks receives the bounds as variables, and both the axes and the grid are then set
      // from them, so the grid cells line up with the axes.
      ValueTicks(A, B, 8);
      ValueTicks(C, D, 6);
      Q.SetXRange(A, B);
      Q.SetYRange(C, D);
      // The density grid has 160 × 80 cells; each swing is counted in the cell of its temperature
      // and period.
      TDensityGrid Grid(A, B, C, D, 160, 80);
      for (size_t K = 0; K < S.Size(); ++K) Grid.Add(S.Temperature[K], S.Period[K]);
      Q.AddDensity("swings (darker: more)", Purple, Grid);
    }
    Q.SetEmptyNote("no swing with a period and a temperature");
    Add(Q, "plot-period-temperature", "Period against temperature",
        "Every swing as a point in a grid of cells; a darker cell holds more swings.");
  }

  {  // Climate.
    struct TClimate {
      const char* Id;
      const char* Title;
      const char* Axis;
      const std::vector<float>* Values;
      const char* Colour;
    };
    // One table drives the three climate plots; each entry gives the plot's id, title, axis label,
    // series and colour.
    const TClimate Climate[] = {
        {"plot-temperature", "Air temperature", "temperature (°C)", &S.Temperature, Red},
        {"plot-humidity", "Relative humidity", "humidity (%)", &S.Humidity, Blue},
        {"plot-pressure", "Air pressure", "pressure (hPa)", &S.Pressure, Green},
    };
    for (const TClimate& C : Climate) {
      TSvgPlot P(C.Id, C.Title, TimeLabel, C.Axis, &In.Zone);
      P.SetXRange(X0, X1);
      P.AddBand(C.Title, C.Colour, TimeBand(S, *C.Values, X0, X1), JoinGapMs);
      SetRobustY(P, RobustRange(*C.Values));
      Add(P, C.Id, std::string("Climate: ") + C.Title,
          "From the climate sensor on the bob, as logged with each swing.");
    }
  }

  {  // Missed passes and markers per hour, stacked: markers above the missed passes.
    TSvgPlot P("plot-missed", "Missed passes and markers per hour", TimeLabel, "count per hour", &In.Zone);
    double H0 = F.Hours.empty() ? X0 : static_cast<double>(F.Hours.front().Start);
    double H1 = F.Hours.empty() ? X1 : static_cast<double>(F.Hours.back().Start + MsPerHour);
    P.SetXRange(H0, H1);
    // An hour narrower than a pixel column: a column shows its busiest hour.
    const int Columns = TSvgPlot::PlotWidth;
    // When a column spans at most an hour, each hour gets its own bar; otherwise the hours are
    // binned into columns and the busiest hour sets each bar: with 3-hour columns, the hours
    // starting at 0, 1 and 2 h share column 0.
    const double ColumnMs = (H1 - H0) / Columns;
    std::vector<TPlotBar> Missed, All;
    if (ColumnMs <= MsPerHour) {
      for (const THourFigures& H : F.Hours) {
        const double A = static_cast<double>(H.Start), B = A + MsPerHour;
        All.push_back({A, B, static_cast<double>(H.MissedPasses + H.Markers)});
        Missed.push_back({A, B, static_cast<double>(H.MissedPasses)});
      }
    } else {
      std::vector<double> MostMissed(static_cast<size_t>(Columns), 0), MostAll(static_cast<size_t>(Columns), 0);
      for (const THourFigures& H : F.Hours) {
        // An hour's start is always below H1, so the index stays below Columns; the clamp covers
        // rounding in the division.
        const size_t K =
            std::min<size_t>(Columns - 1, static_cast<size_t>((static_cast<double>(H.Start) - H0) / ColumnMs));
        MostMissed[K] = std::max<double>(MostMissed[K], H.MissedPasses);
        MostAll[K] = std::max<double>(MostAll[K], H.MissedPasses + H.Markers);
      }
      for (int K = 0; K < Columns; ++K) {
        const double A = H0 + K * ColumnMs, B = A + ColumnMs;
        All.push_back({A, B, MostAll[static_cast<size_t>(K)]});
        Missed.push_back({A, B, MostMissed[static_cast<size_t>(K)]});
      }
    }
    // The total bars (markers plus missed passes) are drawn first and the missed passes over them,
    // so the grey part above the red shows the markers.
    P.AddBars("other markers", Grey, std::move(All));
    P.AddBars("missed passes", Red, std::move(Missed));
    // The y axis runs from 0 to the largest hourly total, and to at least 1, so a run with no
    // misses or markers still has an axis.
    P.SetYRange(0, std::max(1.0, [&] {
                  double M = 0;
                  for (const THourFigures& H : F.Hours) M = std::max<double>(M, H.MissedPasses + H.Markers);
                  return M;
                }()));
    Add(P, "plot-missed", "Missed passes and markers",
        "Centre passes the controller missed (\"** Center Pass Cap Missed\") and the other marker lines of "
        "the data log (operator comments, Talk on and off, drive and parameter changes), per clock hour.");
  }
  return Plots;
}
