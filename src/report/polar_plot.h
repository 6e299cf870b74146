#pragma once
// A polar plot as inline SVG: a figure against the swing plane's azimuth (degrees counter-clockwise
// from East, East to the right). The swing plane is a line, so every azimuth shows twice, at its
// angle and opposite it. The figure runs outwards from an inner ring (the least value on the axis)
// to the outer one (the greatest), with labelled rings between.

#include <string>
#include <vector>

struct TPolarPoint {
  double AzimuthDeg;
  double Value;
  double Error;  // NaN or 0: none drawn
};

class TPolarPlot {
 public:
  static constexpr int Size = 480;

  TPolarPlot(std::string Id, std::string Title, std::string ValueLabel);
  // Points with radial error bars.
  void AddPoints(const std::string& Name, const std::string& Colour, std::vector<TPolarPoint> Points);
  // A closed curve through the points (in azimuth order over 0 to 180 degrees).
  void AddCurve(const std::string& Name, const std::string& Colour, std::vector<TPolarPoint> Points, bool Dashed);
  void SetEmptyNote(std::string Note) { FEmptyNote = std::move(Note); }

  std::string Svg() const;

 private:
  struct TItem {
    std::string Name, Colour;
    std::vector<TPolarPoint> Points;
    bool Curve = false, Dashed = false;
  };
  std::string FId, FTitle, FValueLabel, FEmptyNote = "no data";
  std::vector<TItem> FItems;
};
