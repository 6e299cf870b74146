#pragma once
// One plot of the report as inline SVG: a title, a legend, axes with units and tick labels, and
// its data as downsampled bands, shaded areas, lines, points with error bars, bars or a density
// of points. The drawing holds a bounded number of elements whatever the number of swings behind
// it. Data beyond the y range is marked by small triangles at the edge it passes.

#include <string>
#include <vector>

#include "analysis/data_log_zone.h"
#include "report/column_series.h"

// A coordinate or size as the drawings write it: one decimal.
std::string PlotNumber(double V);

struct TPlotPoint {
  double X, Y;
};
struct TErrorPoint {
  double X, Y, Error;
};
struct TPlotBar {
  double X0, X1, Height;
};

class TSvgPlot {
 public:
  static constexpr int Width = 960;
  static constexpr int Height = 300;
  static constexpr int Left = 78, Right = 24, Top = 46, Bottom = 52;
  // The plot area's width in pixels: the number of columns a downsampled series needs.
  static constexpr int PlotWidth = Width - Left - Right;
  static constexpr int PlotHeight = Height - Top - Bottom;

  // With a zone (TimeAxis) x values are real times and get local date and clock labels; the zone
  // must outlive the plot.
  TSvgPlot(std::string Id, std::string Title, std::string XLabel, std::string YLabel,
           const TLocalZone* TimeAxis = nullptr);

  void SetXRange(double X0, double X1);
  // Ticks every Step on the value axis x, which then keeps its range as set (angles: 30).
  void SetXTickStep(double Step) { FXTickStep = Step; }
  // Without it the y range covers all the data.
  void SetYRange(double Y0, double Y1);

  // Each column's least to greatest value as a stroke, and its mean (or Centre, one value a
  // column, the median say) as a line. The line joins columns with data up to JoinGap apart in x
  // (and always neighbours a few columns apart). Values beyond the y range are marked at its edge.
  void AddBand(const std::string& Name, const std::string& Colour, const TColumnSeries& Series, double JoinGap = 0,
               std::vector<double> Centre = {});
  // A shaded area from Lo to Hi (one value each a column, NaN for none) over columns covering
  // [X0, X1]; a column without values breaks it.
  void AddArea(const std::string& Name, const std::string& Colour, double X0, double X1, std::vector<double> Lo,
               std::vector<double> Hi);
  // A line through the points; a point that is not finite breaks it.
  void AddLine(const std::string& Name, const std::string& Colour, std::vector<TPlotPoint> Points, bool Dashed);
  void AddErrorPoints(const std::string& Name, const std::string& Colour, std::vector<TErrorPoint> Points);
  void AddBars(const std::string& Name, const std::string& Colour, std::vector<TPlotBar> Bars);
  // Cells of the grid with points, darker where there are more.
  void AddDensity(const std::string& Name, const std::string& Colour, const TDensityGrid& Grid);
  // A note written across an empty plot ("no swings with a period").
  void SetEmptyNote(std::string Note) { FEmptyNote = std::move(Note); }

  std::string Svg() const;

 private:
  enum class TKind { Band, Line, ErrorPoints, Bars, Density, Area };
  struct TItem {
    TItem(TKind K, std::string N, std::string C) : Kind(K), Name(std::move(N)), Colour(std::move(C)) {}
    TKind Kind;
    std::string Name, Colour;
    std::vector<TColumnSeries> BandCopy;  // one series
    double JoinGap = 0;
    std::vector<TPlotPoint> Points;
    bool Dashed = false;
    std::vector<TErrorPoint> ErrorPoints;
    std::vector<TPlotBar> Bars;
    std::vector<TDensityGrid> Grid;
    std::vector<double> Centre, Lo, Hi;
    double X0 = 0, X1 = 0;
  };
  void DataYRange(double& Y0, double& Y1, bool& Any) const;

  std::string FId, FTitle, FXLabel, FYLabel;
  const TLocalZone* FTimeAxis;
  double FX0 = 0, FX1 = 1;
  double FXTickStep = 0;
  bool FHaveYRange = false;
  double FY0 = 0, FY1 = 1;
  std::vector<TItem> FItems;
  std::string FEmptyNote = "no data";
};

// Text for XML: & < > " escaped, control characters as "?", and what is not UTF-8 (a stray
// byte, a cut or overlong sequence, a surrogate) or not a character of XML as U+FFFD.
std::string XmlEscape(const std::string& Text);
