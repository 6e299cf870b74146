#pragma once
// The grid plotter: an oscilloscope-like plot area on the window's canvas, divided into a grid of
// divisions, with drawing primitives in pixel units clamped to the plot area, a plotter for
// traces of integer samples, text output and export of the plot area to a PNG file. It keeps no
// picture of its own: what it draws lives on the canvas, which it shares with the compass.
//
// Coordinate systems, one unit per pixel, y growing upward (a window row is a reference row
// minus Y); Round is halves to even:
//   plain    MoveTo, LineTo, PlotBox             (Round(SC_Left + X), Round(SC_MidY - Y))
//   centred  the ...XY operations                (Round(SC_MidX + X), Round(SC_MidY - Y))
//   circle   PlotCircle                          (SC_Left + X, SC_Bottom - Y), from the bottom edge
//   trace    PlotTrace                           (5 + index, 5 + SC_HalfHeight - sample)
//   window   WriteText                           (Round(X), Round(Y)), y downward
// Where an operation clamps, the window x is held in [SC_Left, SC_Right] and the window y in
// [SC_Top, SC_Bottom]: an off-scale end point moves onto the border and the line runs along it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "displays/canvas.h"

// Samples of one trace: the value is the height in pixels above the middle line, the index the
// pixel column.
using TTrace = std::vector<int32_t>;

// Limit if V > Limit, else V.
inline int32_t LimitMax(int32_t V, int32_t Limit) {
  return V > Limit ? Limit : V;
}
// Limit if V < Limit, else V.
inline int32_t LimitMin(int32_t V, int32_t Limit) {
  return V < Limit ? Limit : V;
}

class TScope {
 public:
  // The geometry, meaningless until the first Init. Window pixels.
  TCanvas* SC_Form = nullptr;  // the canvas of the window drawn on; not owned
  TColor SC_GridColor = clBlack;
  int32_t SC_Margin = 0;  // black margin around the plot area; 5 after Init
  int32_t SC_XDivs = 0;
  int32_t SC_YDivs = 0;
  int32_t SC_XPixPerDiv = 0;
  int32_t SC_YPixPerDiv = 0;
  int32_t SC_Left = 0;
  int32_t SC_Right = 0;
  int32_t SC_Top = 0;
  int32_t SC_Bottom = 0;
  int32_t SC_Width = 0;
  int32_t SC_Height = 0;
  int32_t SC_HalfWidth = 0;
  int32_t SC_HalfHeight = 0;
  double SC_MidX = 0.0;
  double SC_MidY = 0.0;

  // Sets the geometry, paints the red margin frame filled black, then Redraw. Called again to
  // clear the display.
  void Init(TCanvas& Form, int32_t Left, int32_t Top, int32_t XDivs, int32_t YDivs, int32_t XPixPerDiv,
            int32_t YPixPerDiv, TColor GridColor);
  // Paints the black plot area, its border and the grid in the grid colour; the middle
  // horizontal line is 2 pixels wide. Leaves the pen 1 pixel wide and the brush black.
  void Redraw();

  // White text of 10 points with its top-left corner at window pixel (Round(X), Round(Y)).
  void WriteText(double X, double Y, std::string_view Txt);

  void MoveTo(double X, double Y);
  void LineTo(double X, double Y, TColor Color);
  void MoveToXY(double X, double Y);
  void LineToXY(double X, double Y, TColor Color);
  // Circle outline of 100 segments, clamped; centre in circle coordinates. Its start point is
  // clamped in x only.
  void PlotCircle(double X, double Y, double Radius, TColor Color);
  // The same with the centre in centred coordinates; the start point is not clamped.
  void PlotCircleXY(double X, double Y, double Radius, TColor Color);
  // Square outline of half-side Size around a point, filled with the brush; not clamped.
  void PlotBox(double X, double Y, int32_t Size, TColor Color);
  void PlotBoxXY(double X, double Y, int32_t Size, TColor Color);
  // Line from the centre of the plot area to the centred-coordinate point, clamped.
  void PlotVectorXY(double X, double Y, TColor Color);
  // Polyline through samples 0 to SC_Width, each held within +-SC_HalfHeight. A shorter trace
  // draws the samples it has.
  void PlotTrace(const TTrace& Trace, TColor Color);

  // Writes the plot area with its margin and frame, SC_Width + 10 by SC_Height + 10 pixels from
  // (SC_Left - 5, SC_Top - 5), as the PNG file ToFileName + ".PNG" of SC_Width + 11 by
  // SC_Height + 11 pixels. Raises EInOutError when the file cannot be written. Before the first
  // Init it writes nothing.
  void SaveImageToFile(const std::string& ToFileName);

 private:
  int32_t ClampX(int32_t X) const { return LimitMin(LimitMax(X, SC_Right), SC_Left); }
  int32_t ClampY(int32_t Y) const { return LimitMin(LimitMax(Y, SC_Bottom), SC_Top); }
  void PlotCircleAround(double Cx, double Cy, double Radius, TColor Color);
  void Box(int32_t XX, int32_t YY, int32_t Size, TColor Color);
};
