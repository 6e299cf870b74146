/*
 * Draws a polar plot as a single SVG text. Named point sets and curves are collected in FItems,
 * and Svg then sizes the rings to the finite values of every item, error bars included. The value
 * maps linearly from the inner to the outer radius. Each point is drawn twice, at its azimuth and
 * half a turn on, so the plot reads as symmetric about the centre. Every item gets a legend entry,
 * whether or not anything was drawn.
 */
#include "report/polar_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "report/plot_ticks.h"
#include "report/svg_plot.h"

namespace {

constexpr double Centre = TPolarPlot::Size / 2.0;
constexpr double OuterRadius = Centre - 64;
constexpr double InnerRadius = 0.2 * OuterRadius;
constexpr int TitleShift = 16;  // the drawing sits this far below the plot's top, under its title

}  // namespace

TPolarPlot::TPolarPlot(std::string Id, std::string Title, std::string ValueLabel)
    : FId(std::move(Id)), FTitle(std::move(Title)), FValueLabel(std::move(ValueLabel)) {}

void TPolarPlot::AddPoints(const std::string& Name, const std::string& Colour, std::vector<TPolarPoint> Points) {
  FItems.push_back({Name, Colour, std::move(Points), false, false});
}

void TPolarPlot::AddCurve(const std::string& Name, const std::string& Colour, std::vector<TPolarPoint> Points,
                          bool Dashed) {
  FItems.push_back({Name, Colour, std::move(Points), true, Dashed});
}

std::string TPolarPlot::Svg() const {
  double Lo = INFINITY, Hi = -INFINITY;
  for (const TItem& I : FItems)
    for (const TPolarPoint& P : I.Points) {
      if (!std::isfinite(P.Value) || !std::isfinite(P.AzimuthDeg)) continue;
      const double E = std::isfinite(P.Error) && P.Error > 0 ? P.Error : 0;
      Lo = std::min(Lo, P.Value - E);
      Hi = std::max(Hi, P.Value + E);
    }
  // With no finite point, Lo stays at infinity, so no rings or marks are drawn and only the empty
  // note is shown.
  const bool Any = Lo <= Hi;
  // A single repeated value is widened by 0.5 on each side, so Radius never divides by zero.
  if (Any && Hi - Lo < 1e-9) Lo -= 0.5, Hi += 0.5;
  std::vector<TTick> Rings;
  if (Any) Rings = ValueTicks(Lo, Hi, 4);
  const int H = Size + TitleShift;
  std::string S = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"" + XmlEscape(FId) +
                  "\" viewBox=\"0 0 " + std::to_string(Size) + " " + std::to_string(H) + "\" width=\"" +
                  std::to_string(Size) + "\" height=\"" + std::to_string(H) +
                  "\" font-family=\"Liberation Sans, Arial, sans-serif\" " + "font-size=\"12\">\n<title>" +
                  XmlEscape(FTitle) + "</title>\n";
  S += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  S += "<text x=\"" + PlotNumber(Centre) + "\" y=\"20\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">" +
       XmlEscape(FTitle) + "</text>\n";
  const double Cy = Centre + TitleShift;
  // Lo maps to InnerRadius and Hi to OuterRadius. With Lo 0 and Hi 10, a value of 5 lies at 0.2 +
  // 0.5 * 0.8 = 0.6 of the outer radius.
  const auto Radius = [&](double V) { return InnerRadius + (V - Lo) / (Hi - Lo) * (OuterRadius - InnerRadius); };
  const auto X = [&](double Az, double R) { return PlotNumber(Centre + R * std::cos(Az * std::numbers::pi / 180)); };
  // SVG y grows downwards, so the sine is subtracted to make azimuth turn counter-clockwise.
  const auto Y = [&](double Az, double R) { return PlotNumber(Cy - R * std::sin(Az * std::numbers::pi / 180)); };
  const auto Xy = [&](double Az, double R) { return X(Az, R) + "," + Y(Az, R); };
  // Spokes every 30 degrees with their azimuths, and the rings with their values.
  for (int Az = 0; Az < 360; Az += 30) {
    S += "<line x1=\"" + PlotNumber(Centre) + "\" y1=\"" + PlotNumber(Cy) + "\" x2=\"" + X(Az, OuterRadius) +
         "\" y2=\"" + Y(Az, OuterRadius) + "\" stroke=\"#ddd\" stroke-width=\"1\"/>\n";
    // Spokes half a turn apart show the same angle, 210 reading as 30, because each azimuth is
    // drawn at both ends.
    S += "<text x=\"" + X(Az, OuterRadius + 18) + "\" y=\"" + Y(Az, OuterRadius + 18) +
         "\" text-anchor=\"middle\" dominant-baseline=\"middle\" fill=\"#555\">" + std::to_string(Az % 180) +
         "°</text>\n";
  }
  for (const TTick& T : Rings) {
    const double R = Radius(T.Value);
    S += "<circle cx=\"" + PlotNumber(Centre) + "\" cy=\"" + PlotNumber(Cy) + "\" r=\"" + PlotNumber(R) +
         "\" fill=\"none\" stroke=\"#ccc\" stroke-width=\"1\"/>\n";
    S += "<text x=\"" + PlotNumber(Centre + 3) + "\" y=\"" + PlotNumber(Cy - R - 2) +
         "\" fill=\"#555\" font-size=\"11\">" + XmlEscape(T.Label) + "</text>\n";
  }
  S += "<text x=\"" + PlotNumber(Centre) + "\" y=\"" + PlotNumber(H - 6) + "\" text-anchor=\"middle\" fill=\"#333\">" +
       XmlEscape(FValueLabel) + " outwards; azimuth counter-clockwise from East (right)</text>\n";
  if (!Any) {
    S += "<text x=\"" + PlotNumber(Centre) + "\" y=\"" + PlotNumber(Cy) + "\" text-anchor=\"middle\" fill=\"#777\">" +
         XmlEscape(FEmptyNote) + "</text>\n";
  }
  int LegendY = 40;
  for (const TItem& I : FItems) {
    const std::string Colour = XmlEscape(I.Colour);
    if (Any) {
      if (I.Curve) {
        std::string Path;
        // One path runs over all points at their azimuths and then again half a turn on, and Z
        // closes it back to the first point.
        for (const double Turn : {0.0, 180.0})
          for (const TPolarPoint& P : I.Points)
            if (std::isfinite(P.Value)) Path += (Path.empty() ? "M" : " L") + Xy(P.AzimuthDeg + Turn, Radius(P.Value));
        if (!Path.empty())
          S += "<path d=\"" + Path + " Z\" fill=\"none\" stroke=\"" + Colour + "\" stroke-width=\"1.8\"" +
               (I.Dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
      } else {
        for (const double Turn : {0.0, 180.0})
          for (const TPolarPoint& P : I.Points) {
            if (!std::isfinite(P.Value)) continue;
            const double Az = P.AzimuthDeg + Turn;
            if (std::isfinite(P.Error) && P.Error > 0) {
              // Error bars are clipped to the ring range, so a bar that would reach below Lo stops
              // at the inner ring.
              const std::string A = Xy(Az, Radius(std::max(Lo, P.Value - P.Error))),
                                B = Xy(Az, Radius(std::min(Hi, P.Value + P.Error)));
              S += "<path d=\"M" + A + " L" + B + "\" stroke=\"" + Colour + "\" stroke-width=\"1.2\"/>\n";
            }
            S += "<circle cx=\"" + X(Az, Radius(P.Value)) + "\" cy=\"" + Y(Az, Radius(P.Value)) + "\" r=\"3\" fill=\"" +
                 Colour + "\"/>\n";
          }
      }
    }
    // The legend entry is drawn even when the plot has no data, so the series names still show.
    S += "<rect x=\"8\" y=\"" + std::to_string(LegendY - 9) + "\" width=\"12\" height=\"4\" fill=\"" + Colour +
         "\"/><text x=\"26\" y=\"" + std::to_string(LegendY - 3) + "\" fill=\"#222\">" + XmlEscape(I.Name) +
         "</text>\n";
    LegendY += 16;
  }
  S += "</svg>\n";
  return S;
}
