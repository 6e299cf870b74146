/*
 * Renders a 2-D plot as standalone SVG text, and provides two helpers used across the report:
 * one-decimal number text and XML escaping that also repairs bad UTF-8. A TSvgPlot first collects
 * items through its Add calls; each item is a TItem holding its kind, name, colour and data, and
 * the x range, y range and tick step are set separately. Svg() then turns everything into text in
 * one pass. It settles the y range, either the set one or the span of the data, and maps values to
 * pixels. It draws the grid, ticks and axis titles, then every item clipped to the plot area in
 * the order added, then edge marks for values beyond the y range. Last comes a legend above the
 * plot.
 */
#include "report/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "report/plot_ticks.h"

// One decimal is enough for pixel coordinates and opacities. For example, 12.345 becomes "12.3".
std::string PlotNumber(double V) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.1f", V);
  return Text;
}

// Escapes the four markup characters and turns control characters other than tab and newline into
// '?'. Valid UTF-8 sequences are copied unchanged, and each malformed one becomes a single U+FFFD,
// so the output is well-formed XML text.
std::string XmlEscape(const std::string& Text) {
  static constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD
  std::string Out;
  Out.reserve(Text.size());
  const size_t N = Text.size();
  const auto Byte = [&Text](size_t K) { return static_cast<unsigned char>(Text[K]); };
  for (size_t K = 0; K < N;) {
    const unsigned char C = Byte(K);
    // This is the single-byte ASCII path.
    if (C < 0x80) {
      switch (C) {
        case '&':
          Out += "&amp;";
          break;
        case '<':
          Out += "&lt;";
          break;
        case '>':
          Out += "&gt;";
          break;
        case '"':
          Out += "&quot;";
          break;
        default:
          // Control characters are not allowed in XML text.
          Out += C < 0x20 && C != '\t' && C != '\n' ? '?' : static_cast<char>(C);
      }
      ++K;
      continue;
    }
    // A multi-byte sequence: its length from the lead byte, then its continuation bytes, then the
    // code point's range (no overlong form, no surrogate, nothing beyond U+10FFFF).
    const size_t Length = C >= 0xC2 && C <= 0xDF ? 2 : C >= 0xE0 && C <= 0xEF ? 3 : C >= 0xF0 && C <= 0xF4 ? 4 : 0;
    // When Length is 0, Point is computed but never read, because Whole is false.
    uint32_t Point = Length == 2 ? C & 0x1F : Length == 3 ? C & 0x0F : C & 0x07;
    size_t Got = 1;
    // Reading stops at the first byte that is not a continuation byte, or at the end of the text.
    // For example, E2 82 followed by 'A' gives Got = 2 and one U+FFFD, and 'A' is then read
    // normally.
    while (Length > 0 && Got < Length && K + Got < N && (Byte(K + Got) & 0xC0) == 0x80)
      Point = (Point << 6) | (Byte(K + Got++) & 0x3F);
    const bool Whole = Length > 0 && Got == Length;
    // E0 80 80 decodes to 0, which is below 0x800, so it is an overlong form. ED A0 80 gives
    // 0xD800, a surrogate. F4 90 80 80 gives 0x110000, beyond U+10FFFF. All three are replaced.
    const bool Valid = Whole && !(Length == 3 && Point < 0x800) && !(Length == 4 && Point < 0x10000) &&
                       !(Point >= 0xD800 && Point <= 0xDFFF) && Point <= 0x10FFFF && Point != 0xFFFE && Point != 0xFFFF;
    if (Valid) {
      Out.append(Text, K, Length);
    } else {
      Out += Replacement;
    }
    // A bad sequence is replaced as far as it went: the byte after it starts afresh.
    K += Whole ? Length : std::max<size_t>(Got, 1);
  }
  return Out;
}

TSvgPlot::TSvgPlot(std::string Id, std::string Title, std::string XLabel, std::string YLabel,
                   const TLocalZone* TimeAxis)
    : FId(std::move(Id)),
      FTitle(std::move(Title)),
      FXLabel(std::move(XLabel)),
      FYLabel(std::move(YLabel)),
      FTimeAxis(TimeAxis) {}

// A zero or reversed x span becomes one unit past X0: one hour in ms on a time axis, and 1
// otherwise. For example, SetXRange(5, 5) gives 5–6, so PX never divides by zero.
void TSvgPlot::SetXRange(double X0, double X1) {
  FX0 = X0;
  FX1 = X1 > X0 ? X1 : X0 + (FTimeAxis ? MsPerHour : 1);
}

// Once a y range is set, Svg skips DataYRange. Values outside the range then become edge marks
// rather than widening the axis.
void TSvgPlot::SetYRange(double Y0, double Y1) {
  FHaveYRange = true;
  FY0 = Y0;
  FY1 = Y1;
}

// The series is stored as the only element of BandCopy, and Svg and DataYRange read element 0. A
// column without a Centre entry falls back to its own mean.
void TSvgPlot::AddBand(const std::string& Name, const std::string& Colour, const TColumnSeries& Series, double JoinGap,
                       std::vector<double> Centre) {
  TItem I(TKind::Band, Name, Colour);
  I.JoinGap = JoinGap;
  I.BandCopy.push_back(Series);
  I.Centre = std::move(Centre);
  FItems.push_back(std::move(I));
}

void TSvgPlot::AddArea(const std::string& Name, const std::string& Colour, double X0, double X1, std::vector<double> Lo,
                       std::vector<double> Hi) {
  TItem I(TKind::Area, Name, Colour);
  I.X0 = X0;
  I.X1 = X1;
  I.Lo = std::move(Lo);
  I.Hi = std::move(Hi);
  FItems.push_back(std::move(I));
}

void TSvgPlot::AddLine(const std::string& Name, const std::string& Colour, std::vector<TPlotPoint> Points,
                       bool Dashed) {
  TItem I(TKind::Line, Name, Colour);
  I.Points = std::move(Points);
  I.Dashed = Dashed;
  FItems.push_back(std::move(I));
}

void TSvgPlot::AddErrorPoints(const std::string& Name, const std::string& Colour, std::vector<TErrorPoint> Points) {
  TItem I(TKind::ErrorPoints, Name, Colour);
  I.ErrorPoints = std::move(Points);
  FItems.push_back(std::move(I));
}

void TSvgPlot::AddBars(const std::string& Name, const std::string& Colour, std::vector<TPlotBar> Bars) {
  TItem I(TKind::Bars, Name, Colour);
  I.Bars = std::move(Bars);
  FItems.push_back(std::move(I));
}

// The grid is stored as the single element of Grid, and it is read as element 0.
void TSvgPlot::AddDensity(const std::string& Name, const std::string& Colour, const TDensityGrid& Grid) {
  TItem I(TKind::Density, Name, Colour);
  I.Grid.push_back(Grid);
  FItems.push_back(std::move(I));
}

// Finds the span of every finite y value across all items, and sets Any when at least one is
// found. Line points count only when their x is inside FX0..FX1 as it stands when Svg runs. Bars
// always add 0, so they stand on the axis. A density grid adds its full y span once any cell has a
// count.
void TSvgPlot::DataYRange(double& Y0, double& Y1, bool& Any) const {
  Y0 = INFINITY;
  Y1 = -INFINITY;
  Any = false;
  const auto Take = [&](double Y) {
    if (!std::isfinite(Y)) return;
    Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y), Any = true;
  };
  for (const TItem& I : FItems) {
    switch (I.Kind) {
      case TKind::Band:
        for (int K = 0; K < I.BandCopy[0].Columns(); ++K)
          if (I.BandCopy[0].Column(K).Count > 0) Take(I.BandCopy[0].Column(K).Min), Take(I.BandCopy[0].Column(K).Max);
        break;
      case TKind::Line:
        for (const TPlotPoint& P : I.Points)
          if (P.X >= FX0 && P.X <= FX1) Take(P.Y);
        break;
      case TKind::ErrorPoints:
        for (const TErrorPoint& P : I.ErrorPoints) {
          Take(P.Y);
          if (std::isfinite(P.Error)) Take(P.Y - P.Error), Take(P.Y + P.Error);
        }
        break;
      case TKind::Bars:
        for (const TPlotBar& B : I.Bars) Take(0), Take(B.Height);
        break;
      case TKind::Density:
        if (I.Grid[0].MaxCount() > 0) Take(I.Grid[0].Y0()), Take(I.Grid[0].Y1());
        break;
      case TKind::Area:
        for (size_t K = 0; K < I.Lo.size() && K < I.Hi.size(); ++K) Take(I.Lo[K]), Take(I.Hi[K]);
        break;
    }
  }
}

std::string TSvgPlot::Svg() const {
  double Y0 = FY0, Y1 = FY1;
  bool Any = true;
  // Any stays true when a y range was set, so the empty note can only appear for an unset range
  // with no finite data.
  if (!FHaveYRange) DataYRange(Y0, Y1, Any);
  // A plot with no finite data falls back to 0–1, so its axes and grid still draw.
  if (!Any) Y0 = 0, Y1 = 1;
  const std::vector<TTick> YTicks = ValueTicks(Y0, Y1, 6);
  double X0 = FX0, X1 = FX1;
  // X ticks use time ticks when there is a time axis, else the fixed step when one was set, else
  // automatic value ticks.
  const std::vector<TTick> XTicks =
      FTimeAxis        ? TimeTicks(static_cast<TRealTimeMs>(X0), static_cast<TRealTimeMs>(X1), *FTimeAxis, 7)
      : FXTickStep > 0 ? StepTicks(X0, X1, FXTickStep)
                       : ValueTicks(X0, X1, 8);

  // SVG y grows downward, so PY flips the axis: Y0 lands on the bottom edge, Top + PlotHeight.
  const auto PX = [&](double X) { return Left + (X - X0) / (X1 - X0) * PlotWidth; };
  const auto PY = [&](double Y) { return Top + PlotHeight - (Y - Y0) / (Y1 - Y0) * PlotHeight; };
  // Clamping to 5 px beyond the area keeps extreme values from producing huge coordinates. The
  // clip path hides the overshoot.
  const auto Clamp = [](double P, double Lo, double Hi) { return std::clamp(P, Lo - 5, Hi + 5); };
  const double XLo = Left, XHi = Left + PlotWidth, YLo = Top, YHi = Top + PlotHeight;

  std::string S;
  S.reserve(64 * 1024);
  S += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"" + FId + "\" viewBox=\"0 0 " +
       std::to_string(Width) + " " + std::to_string(Height) + "\" width=\"" + std::to_string(Width) + "\" height=\"" +
       std::to_string(Height) + "\" role=\"img\" aria-labelledby=\"" + FId +
       "-title\" font-family=\"Liberation Sans, Arial, Helvetica, sans-serif\" font-size=\"12\">\n";
  S += "<title id=\"" + FId + "-title\">" + XmlEscape(FTitle) + "</title>\n";
  S += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(Width) + "\" height=\"" + std::to_string(Height) +
       "\" fill=\"#ffffff\"/>\n";
  // Both the clip path and the title id are built from FId, so each plot on a page needs its own
  // id.
  S += "<defs><clipPath id=\"" + FId + "-area\"><rect x=\"" + PlotNumber(XLo) + "\" y=\"" + PlotNumber(YLo) +
       "\" width=\"" + std::to_string(PlotWidth) + "\" height=\"" + std::to_string(PlotHeight) +
       "\"/></clipPath></defs>\n";
  S += "<text x=\"" + std::to_string(Left) + "\" y=\"18\" font-size=\"15\" font-weight=\"bold\">" + XmlEscape(FTitle) +
       "</text>\n";

  // Grid and tick labels.
  S += "<g class=\"grid\" stroke=\"#dddddd\" stroke-width=\"1\">";
  for (const TTick& T : YTicks)
    S += "<line x1=\"" + PlotNumber(XLo) + "\" x2=\"" + PlotNumber(XHi) + "\" y1=\"" + PlotNumber(PY(T.Value)) +
         "\" y2=\"" + PlotNumber(PY(T.Value)) + "\"/>";
  for (const TTick& T : XTicks)
    S += "<line y1=\"" + PlotNumber(YLo) + "\" y2=\"" + PlotNumber(YHi) + "\" x1=\"" + PlotNumber(PX(T.Value)) +
         "\" x2=\"" + PlotNumber(PX(T.Value)) + "\"/>";
  S += "</g>\n<g class=\"ticks\" fill=\"#222222\">";
  for (const TTick& T : YTicks)
    S += "<text x=\"" + PlotNumber(XLo - 6) + "\" y=\"" + PlotNumber(PY(T.Value) + 4) + "\" text-anchor=\"end\">" +
         XmlEscape(T.Label) + "</text>";
  for (const TTick& T : XTicks) {
    S += "<text x=\"" + PlotNumber(PX(T.Value)) + "\" y=\"" + PlotNumber(YHi + 16) + "\" text-anchor=\"middle\">" +
         XmlEscape(T.Label) + "</text>";
    if (!T.Label2.empty())
      S += "<text x=\"" + PlotNumber(PX(T.Value)) + "\" y=\"" + PlotNumber(YHi + 30) + "\" text-anchor=\"middle\">" +
           XmlEscape(T.Label2) + "</text>";
  }
  S += "</g>\n";
  // Axis titles with units.
  S += "<text class=\"xlabel\" x=\"" + PlotNumber(XLo + PlotWidth / 2.0) + "\" y=\"" + std::to_string(Height - 6) +
       "\" text-anchor=\"middle\" font-size=\"13\">" + XmlEscape(FXLabel) + "</text>\n";
  S += "<text class=\"ylabel\" x=\"16\" y=\"" + PlotNumber(YLo + PlotHeight / 2.0) +
       "\" text-anchor=\"middle\" font-size=\"13\" transform=\"rotate(-90 16 " + PlotNumber(YLo + PlotHeight / 2.0) +
       ")\">" + XmlEscape(FYLabel) + "</text>\n";

  // Marks at the edges for data beyond the y range, at least a marker's width apart.
  std::string Beyond;
  // Starting at −1e9 lets the first mark on each edge pass the spacing test.
  double LastAbove = -1e9, LastBelow = -1e9;
  const auto MarkBeyond = [&](double X, bool Above) {
    double& Last = Above ? LastAbove : LastBelow;
    // A mark less than 8 px after the last mark on the same edge is dropped. For example, at x =
    // 100, 105 and 109, the first is drawn, 105 is dropped (5 px), and 109 is drawn (9 px). Marks
    // outside the area in x are never drawn.
    if (X - Last < 8 || X < XLo || X > XHi) return;
    Last = X;
    Beyond += Above ? "M" + PlotNumber(X - 3.5) + " " + PlotNumber(YLo + 7) + "L" + PlotNumber(X) + " " +
                          PlotNumber(YLo + 1) + "L" + PlotNumber(X + 3.5) + " " + PlotNumber(YLo + 7) + "Z"
                    : "M" + PlotNumber(X - 3.5) + " " + PlotNumber(YHi - 7) + "L" + PlotNumber(X) + " " +
                          PlotNumber(YHi - 1) + "L" + PlotNumber(X + 3.5) + " " + PlotNumber(YHi - 7) + "Z";
  };
  // Using the larger and smaller ends keeps the beyond tests correct even for a reversed y range.
  const double YTop = std::max(Y0, Y1), YBottom = std::min(Y0, Y1);

  // The data, clipped to the plot area.
  S += "<g clip-path=\"url(#" + FId + "-area)\">\n";
  for (const TItem& I : FItems) {
    switch (I.Kind) {
      case TKind::Band: {
        const TColumnSeries& B = I.BandCopy[0];
        std::string Strokes, Mean;
        const double ColumnWidth = (B.X1() - B.X0()) / B.Columns();
        // Join is JoinGap counted in columns, with at least 3. For example, with columns 10 units
        // wide and JoinGap 50, Join is 5: a column 5 after the last centre continues the line,
        // while 6 after starts a new segment.
        const int Join = std::max(3, static_cast<int>(I.JoinGap / ColumnWidth));
        // Starting at −Join − 1 makes the first centre always begin with "M".
        int LastColumn = -Join - 1;
        for (int K = 0; K < B.Columns(); ++K) {
          const TColumn& C = B.Column(K);
          if (C.Count == 0) continue;
          const double X = PX(B.ColumnX(K));
          if (C.Max > YTop) MarkBeyond(X, true);
          if (C.Min < YBottom) MarkBeyond(X, false);
          double Ya = Clamp(PY(C.Max), YLo, YHi), Yb = Clamp(PY(C.Min), YLo, YHi);
          // A column whose min and max fall on nearly the same pixel is stretched to 1 px so it
          // stays visible.
          if (Yb - Ya < 1) Ya -= 0.5, Yb += 0.5;
          Strokes += "M" + PlotNumber(X) + " " + PlotNumber(Ya) + "V" + PlotNumber(Yb);
          const double Centre = static_cast<size_t>(K) < I.Centre.size() ? I.Centre[static_cast<size_t>(K)] : C.Mean();
          // A non-finite centre is skipped without updating LastColumn, so the gap it leaves
          // counts toward Join.
          if (!std::isfinite(Centre)) continue;
          Mean += (K - LastColumn > Join ? "M" : "L") + PlotNumber(X) + " " + PlotNumber(Clamp(PY(Centre), YLo, YHi));
          LastColumn = K;
        }
        if (!Strokes.empty()) {
          S += "<path class=\"band\" d=\"" + Strokes + "\" stroke=\"" + I.Colour +
               "\" stroke-opacity=\"0.3\" stroke-width=\"1.2\" fill=\"none\"/>\n";
          S += "<path class=\"mean\" d=\"" + Mean + "\" stroke=\"" + I.Colour +
               "\" stroke-width=\"1.2\" fill=\"none\"/>\n";
        }
        break;
      }
      case TKind::Line: {
        std::string D;
        bool Pen = false;
        for (const TPlotPoint& P : I.Points) {
          // A non-finite point lifts the pen, so the next finite point starts a new segment.
          if (!std::isfinite(P.X) || !std::isfinite(P.Y)) {
            Pen = false;
            continue;
          }
          // Line points are clamped in both x and y, unlike error points, which are clamped only
          // in y.
          D += (Pen ? "L" : "M") + PlotNumber(Clamp(PX(P.X), XLo, XHi)) + " " + PlotNumber(Clamp(PY(P.Y), YLo, YHi));
          Pen = true;
        }
        if (!D.empty())
          S += "<path class=\"line\" d=\"" + D + "\" stroke=\"" + I.Colour + "\" stroke-width=\"2\" fill=\"none\"" +
               (I.Dashed ? " stroke-dasharray=\"7 4\"" : "") + "/>\n";
        break;
      }
      case TKind::ErrorPoints: {
        std::string Bars, Dots;
        for (const TErrorPoint& P : I.ErrorPoints) {
          if (!std::isfinite(P.X) || !std::isfinite(P.Y)) continue;
          const double X = PX(P.X), Y = Clamp(PY(P.Y), YLo, YHi);
          // A point beyond the y range is not drawn as a dot or a bar; only its edge mark shows.
          if (P.Y > YTop || P.Y < YBottom) {
            MarkBeyond(X, P.Y > YTop);
            continue;
          }
          if (std::isfinite(P.Error) && P.Error > 0) {
            const double Ya = Clamp(PY(P.Y + P.Error), YLo, YHi), Yb = Clamp(PY(P.Y - P.Error), YLo, YHi);
            Bars += "M" + PlotNumber(X) + " " + PlotNumber(Ya) + "V" + PlotNumber(Yb) + "M" + PlotNumber(X - 2) + " " +
                    PlotNumber(Ya) + "h4M" + PlotNumber(X - 2) + " " + PlotNumber(Yb) + "h4";
          }
          // The dot is a 3 px horizontal stroke drawn 3 px wide, which makes a small square.
          Dots += "M" + PlotNumber(X - 1.5) + " " + PlotNumber(Y) + "h3";
        }
        S += "<path class=\"errorbars\" d=\"" + Bars + "\" stroke=\"" + I.Colour +
             "\" stroke-opacity=\"0.6\" stroke-width=\"1\" fill=\"none\"/>\n";
        S += "<path class=\"points\" d=\"" + Dots + "\" stroke=\"" + I.Colour +
             "\" stroke-width=\"3\" fill=\"none\"/>\n";
        break;
      }
      case TKind::Bars: {
        std::string D;
        for (const TPlotBar& B : I.Bars) {
          // This test rejects NaN as well as zero and negative heights.
          if (!(B.Height > 0)) continue;
          const double Xa = Clamp(PX(B.X0), XLo, XHi), Xb = Clamp(PX(B.X1), XLo, XHi);
          const double Ya = Clamp(PY(B.Height), YLo, YHi), Yb = PY(0);
          // Each bar is at least 1 px wide, so narrow bins still show.
          D += "M" + PlotNumber(Xa) + " " + PlotNumber(Yb) + "V" + PlotNumber(Ya) + "H" +
               PlotNumber(std::max(Xb, Xa + 1)) + "V" + PlotNumber(Yb) + "Z";
        }
        S += "<path class=\"bars\" d=\"" + D + "\" fill=\"" + I.Colour + "\" fill-opacity=\"0.75\" stroke=\"none\"/>\n";
        break;
      }
      case TKind::Density: {
        const TDensityGrid& G = I.Grid[0];
        // Shades follow the logarithm of the count, so a few dense cells do not wash out the
        // sparse ones.
        const double Most = std::log1p(static_cast<double>(G.MaxCount()));
        const double CellW = (PX(G.X1()) - PX(G.X0())) / G.CellsX(), CellH = (PY(G.Y0()) - PY(G.Y1())) / G.CellsY();
        // Cells in five shades, one path per shade; neighbours in a row of the same shade are one
        // rectangle.
        std::string Shade[5];
        const auto LevelOf = [&G, Most](int Cx, int Cy) {
          const uint32_t N = G.Count(Cx, Cy);
          // For example, with a maximum count of 99, Most = ln 100 ≈ 4.61. A cell holding 9 gives
          // ln 10 / 4.61 × 5 ≈ 2.5, which truncates to level 2. The fullest cell gives exactly 5,
          // which is capped to 4.
          return N == 0 ? -1 : std::min(4, static_cast<int>(std::log1p(static_cast<double>(N)) / Most * 5));
        };
        for (int Cy = 0; Cy < G.CellsY(); ++Cy)
          for (int Cx = 0; Cx < G.CellsX();) {
            const int Level = LevelOf(Cx, Cy);
            int End = Cx + 1;
            while (End < G.CellsX() && LevelOf(End, Cy) == Level) ++End;
            if (Level >= 0) {
              // Row Cy counts upward from G.Y0(), so the rectangle's top sits Cy + 1 cell heights
              // above PY(Y0).
              const double X = PX(G.X0()) + Cx * CellW, Y = PY(G.Y0()) - (Cy + 1) * CellH;
              // A run of cells is at least 1 px in each direction, so fine grids do not vanish.
              const double W = std::max(CellW * (End - Cx), 1.0), H = std::max(CellH, 1.0);
              Shade[Level] += "M" + PlotNumber(X) + " " + PlotNumber(Y) + "h" + PlotNumber(W) + "v" + PlotNumber(H) +
                              "h" + PlotNumber(-W) + "Z";
            }
            Cx = End;
          }
        for (int L = 0; L < 5; ++L)
          if (!Shade[L].empty())
            S += "<path class=\"density\" d=\"" + Shade[L] + "\" fill=\"" + I.Colour + "\" fill-opacity=\"" +
                 PlotNumber(0.2 + 0.2 * L) + "\"/>\n";
        break;
      }
      case TKind::Area: {
        // Runs of columns with values: the upper edge left to right, the lower one back.
        const size_t N = std::min(I.Lo.size(), I.Hi.size());
        // The columns split X0..X1 evenly, and N of 0 skips the division.
        const double Width = N ? (I.X1 - I.X0) / static_cast<double>(N) : 0;
        std::string D;
        for (size_t K = 0; K < N;) {
          if (!std::isfinite(I.Lo[K]) || !std::isfinite(I.Hi[K])) {
            ++K;
            continue;
          }
          size_t End = K;
          while (End < N && std::isfinite(I.Lo[End]) && std::isfinite(I.Hi[End])) ++End;
          const auto At = [&](size_t J) { return PX(I.X0 + (static_cast<double>(J) + 0.5) * Width); };
          // A run of a single column is widened 1 px each side, so its outline has area instead of
          // collapsing to a line.
          const double Half = End - K == 1 ? 1.0 : 0.0;  // a lone column still shows
          D += "M" + PlotNumber(At(K) - Half) + " " + PlotNumber(Clamp(PY(I.Hi[K]), YLo, YHi));
          for (size_t J = K + 1; J < End; ++J)
            D += "L" + PlotNumber(At(J)) + " " + PlotNumber(Clamp(PY(I.Hi[J]), YLo, YHi));
          if (Half > 0) D += "L" + PlotNumber(At(K) + Half) + " " + PlotNumber(Clamp(PY(I.Hi[K]), YLo, YHi));
          D += "L" + PlotNumber(At(End - 1) + Half) + " " + PlotNumber(Clamp(PY(I.Lo[End - 1]), YLo, YHi));
          // J-- > K walks J from End − 2 down to K, tracing the lower edge back to the start.
          for (size_t J = End - 1; J-- > K;)
            D += "L" + PlotNumber(At(J)) + " " + PlotNumber(Clamp(PY(I.Lo[J]), YLo, YHi));
          if (Half > 0) D += "L" + PlotNumber(At(K) - Half) + " " + PlotNumber(Clamp(PY(I.Lo[K]), YLo, YHi));
          D += "Z";
          K = End;
        }
        if (!D.empty())
          S += "<path class=\"area\" d=\"" + D + "\" fill=\"" + I.Colour +
               "\" fill-opacity=\"0.22\" stroke=\"none\"/>\n";
        break;
      }
    }
  }
  S += "</g>\n";
  if (!Beyond.empty()) S += "<path class=\"beyond\" d=\"" + Beyond + "\" fill=\"#222222\" stroke=\"none\"/>\n";
  // The empty note shows only when no y range was set and no item had a finite y value.
  if (!Any)
    S += "<text x=\"" + PlotNumber(XLo + PlotWidth / 2.0) + "\" y=\"" + PlotNumber(YLo + PlotHeight / 2.0) +
         "\" text-anchor=\"middle\" font-size=\"14\" fill=\"#666666\">" + XmlEscape(FEmptyNote) + "</text>\n";
  S += "<rect x=\"" + PlotNumber(XLo) + "\" y=\"" + PlotNumber(YLo) + "\" width=\"" + std::to_string(PlotWidth) +
       "\" height=\"" + std::to_string(PlotHeight) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";

  // The legend, right-aligned above the plot area; the edge marks' entry first from the left.
  std::string Legend;
  // Legend entries are laid out right to left from XHi. Each name's width is estimated at 7 px per
  // byte, so multi-byte names take more room than they need.
  double X = XHi;
  if (!Beyond.empty()) {
    const std::string Note = "beyond the axis";
    X -= 7.0 * static_cast<double>(Note.size()) + 24;
    Legend += "<g class=\"legend-entry\"><path d=\"M" + PlotNumber(X) + " 38L" + PlotNumber(X + 3.5) + " 31L" +
              PlotNumber(X + 7) + " 38Z\" fill=\"#222222\"/><text x=\"" + PlotNumber(X + 12) + "\" y=\"38\">" + Note +
              "</text></g>";
  }
  // Items are placed in reverse, each further left. The first item added ends up leftmost, and the
  // edge-mark entry, placed first, sits at the right end.
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It) {
    const double TextWidth = 7.0 * static_cast<double>(It->Name.size());
    X -= TextWidth + 28;
    const double Y = 38;
    Legend += "<g class=\"legend-entry\">";
    // Filled kinds get a rectangle swatch; lines and error points get a stroke, with error points
    // drawn thicker.
    if (It->Kind == TKind::Bars || It->Kind == TKind::Density || It->Kind == TKind::Area)
      Legend += "<rect x=\"" + PlotNumber(X) + "\" y=\"" + PlotNumber(Y - 9) + "\" width=\"16\" height=\"10\" fill=\"" +
                It->Colour + "\"" + (It->Kind == TKind::Area ? " fill-opacity=\"0.3\"" : "") + "/>";
    else
      Legend += "<line x1=\"" + PlotNumber(X) + "\" x2=\"" + PlotNumber(X + 16) + "\" y1=\"" + PlotNumber(Y - 4) +
                "\" y2=\"" + PlotNumber(Y - 4) + "\" stroke=\"" + It->Colour + "\" stroke-width=\"" +
                (It->Kind == TKind::ErrorPoints ? "3" : "2") + "\"" + (It->Dashed ? " stroke-dasharray=\"7 4\"" : "") +
                "/>";
    Legend +=
        "<text x=\"" + PlotNumber(X + 20) + "\" y=\"" + PlotNumber(Y) + "\">" + XmlEscape(It->Name) + "</text></g>";
  }
  S += "<g class=\"legend\">" + Legend + "</g>\n</svg>\n";
  return S;
}
