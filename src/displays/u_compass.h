#pragma once
// The compass display: a square polar plot on the window's canvas on which position processing
// plots the bob's position as blips, so the swing direction and its slow precession show.
//
// Compass coordinates: origin at the centre (C_Center_X, C_Center_Y), x to the right (east),
// y upward (north), one unit per pixel; the compass point (x, y) is the window pixel
// (C_Center_X + x, C_Center_Y - y). Angles run counter-clockwise from +x: 0 is east, 90 degrees
// north. Nothing is clamped to the square. The compass keeps no picture of its own.

#include <cstdint>
#include <string>
#include <string_view>

#include "displays/canvas.h"

// The main window's compass.
inline constexpr int32_t COMPASS_LEFT = 513;
inline constexpr int32_t COMPASS_TOP = 2;
inline constexpr int32_t COMPASS_SIZE = 330;   // the centre is window pixel (678, 167)
inline constexpr TColor GRIDCOLOR = 0x007700;  // rings and radial lines, dark green

class TCompass {
 public:
  static constexpr long double TWOPI = 6.283185307179586476925286766559L;

  TCanvas* C_Form = nullptr;  // the canvas of the window drawn on; not owned
  int32_t C_Left = 0;
  int32_t C_Top = 0;
  int32_t C_Size = 0;
  int32_t C_Center_X = 0;  // C_Left + C_Size div 2
  int32_t C_Center_Y = 0;  // C_Top + C_Size div 2

  // Sets the geometry and paints the black square with its white border (erasing every blip),
  // then Redraw.
  void Init(TCanvas& Form, int32_t X, int32_t Y, int32_t Size);
  // Rings of radius 4 to 128 in GRIDCOLOR and 160 in white, sixteen radial lines from the 32 to
  // the 160 ring and four short spokes inside the 32 ring. Paints over what lies under them and
  // leaves the rest of the square as it is.
  void Redraw();

  // Circles of 100 segments around the centre or around the compass point (XX, YY).
  void DrawCircle(int32_t R, TColor Color);
  void DrawCircle(int32_t XX, int32_t YY, int32_t R, TColor Color);
  // A line from the point to itself, which sets no pixel on this canvas.
  void PlotPixel(int32_t X, int32_t Y, TColor Color);
  // Square outline of half-side 2 (or Size) around the point in the pen colour Color, filled
  // with the brush.
  void PlotPoint(int32_t X, int32_t Y, TColor Color);
  void PlotPoint(int32_t X, int32_t Y, int32_t Size, TColor Color);
  // The square of PlotPoint with its two diagonals.
  void PlotBox(int32_t X, int32_t Y, int32_t Size, TColor Color);
  // A square of half-side Size filled in Color; a negative Size draws nothing.
  void PlotFilledBox(int32_t X, int32_t Y, int32_t Size, TColor Color);
  // Line from the centre to radius RTip at Angle (radians).
  void DrawVectorTip(double Angle, double RTip, TColor Color);
  // Line at Angle (radians) from radius RStart to radius RStop.
  void DrawRadialLine(double Angle, double RStart, double RStop, TColor Color);
  // Circle of radius 4 on the 160 ring at Angle (degrees).
  void PlotAngleMarker(double Angle, TColor Color);
  // White text of 10 points with its top-left corner two pixels inside the square's top-left
  // corner.
  void TextLowerLeft(std::string_view Txt);
  // Writes the square, C_Size by C_Size pixels from (C_Left, C_Top), as the PNG file
  // ToFileName + ".PNG" of C_Size + 1 by C_Size + 1 pixels. Raises EInOutError when the file
  // cannot be written. Before the first Init it writes nothing.
  void SaveImageToFile(const std::string& ToFileName);

 private:
  // The window pixel of the compass point (X, Y).
  int32_t WindowX(int64_t X) const;
  int32_t WindowY(int64_t Y) const;
  void Square(int64_t X, int64_t Y, int64_t Size);
};

// (XRotated, YRotated) is (X, Y) turned counter-clockwise by Angle (radians).
void Rotate(double X, double Y, double Angle, double& XRotated, double& YRotated);
