/*
 * Draws a grid of divisions and its plots on the canvas. Init sets the geometry and must come
 * first, because the public drawing methods return early while SC_Form is null; Box and
 * PlotCircleAround do not check and rely on their callers. The plain methods measure X from
 * SC_Left and the XY methods from SC_MidX, both with Y upward from SC_MidY. WriteText takes window
 * pixels.
 */
#include "displays/u_scope.h"

#include <algorithm>
#include <numbers>

#include "displays/pixel_math.h"
#include "model/text_limits.h"

namespace {
constexpr int32_t ScopeMargin = 5;
constexpr int32_t TraceOffset = 5;  // traces use this fixed offset, not SC_Left and SC_Top
constexpr int32_t ScopeCircleSegments = 100;
constexpr int32_t ScopeTextSize = 10;

int32_t Sum(int64_t A, int64_t B) {
  return SaturateToInt32(A + B);
}
}  // namespace

void TScope::Init(TCanvas& Form, int32_t Left, int32_t Top, int32_t XDivs, int32_t YDivs, int32_t XPixPerDiv,
                  int32_t YPixPerDiv, TColor GridColor) {
  SC_Form = &Form;
  SC_Left = Left;
  SC_Top = Top;
  SC_XDivs = XDivs;
  SC_YDivs = YDivs;
  SC_XPixPerDiv = XPixPerDiv;
  SC_YPixPerDiv = YPixPerDiv;
  SC_GridColor = GridColor;
  SC_Margin = ScopeMargin;

  // Example: 10 divisions of 50 pixels give a width of 500, a half-width of 250 and SC_MidX =
  // SC_Left + 250. An odd height of 321 gives a half-height of 160 because the division truncates,
  // and SC_MidY takes the same truncated half.
  SC_Width = SaturateToInt32(int64_t{XDivs} * XPixPerDiv);
  SC_HalfWidth = SC_Width / 2;
  SC_Right = Sum(SC_Left, SC_Width);
  SC_Height = SaturateToInt32(int64_t{YDivs} * YPixPerDiv);
  SC_HalfHeight = SC_Height / 2;
  SC_Bottom = Sum(SC_Top, SC_Height);
  SC_MidX = static_cast<double>(SC_Left) + SC_Width / 2;
  SC_MidY = static_cast<double>(SC_Top) + SC_Height / 2;

  // The canvas keeps its drawing across repaints by itself (it is the window's backing image).
  Form.SetBrushColor(clBlack);
  Form.SetPenColor(clRed);
  Form.SetPenStyle(TPenStyle::psSolid);
  // The red frame reaches SC_Margin pixels beyond the grid on every side; Redraw then covers the
  // inside with the grid.
  Form.Rectangle(Sum(SC_Left, -SC_Margin), Sum(SC_Top, -SC_Margin), Sum(int64_t{SC_Left} + SC_Width, SC_Margin),
                 Sum(int64_t{SC_Top} + SC_Height, SC_Margin));
  Redraw();
}

void TScope::Redraw() {
  if (SC_Form == nullptr) return;
  TCanvas& C = *SC_Form;
  C.SetPenStyle(TPenStyle::psSolid);
  C.SetPenColor(SC_GridColor);
  C.SetBrushColor(clBlack);
  C.Rectangle(SC_Left, SC_Top, SC_Right, SC_Bottom);

  for (int32_t I = 0; I <= SC_XDivs; ++I) {
    const int32_t X = Sum(SC_Left, int64_t{I} * SC_XPixPerDiv);
    C.Line(X, SC_Top, X, SC_Bottom);
  }
  for (int32_t I = 0; I <= SC_YDivs; ++I) {
    // The line at I = YDivs / 2 is 2 pixels wide, which is the middle line for an even YDivs (for
    // example I = 4 of 8). For YDivs of at least 1 the last line is never that one, so the pen
    // ends 1 pixel wide.
    C.SetPenWidth(I == SC_YDivs / 2 ? 2 : 1);
    const int32_t Y = Sum(SC_Top, int64_t{I} * SC_YPixPerDiv);
    C.Line(SC_Left, Y, SC_Right, Y);
  }
}

void TScope::WriteText(double X, double Y, std::string_view Txt) {
  if (SC_Form == nullptr) return;
  SC_Form->SetFontColor(clWhite);
  SC_Form->SetFontSize(ScopeTextSize);
  SC_Form->TextOut(RoundToInt32(X), RoundToInt32(Y), Cut255(Txt));
}

void TScope::MoveTo(double X, double Y) {
  if (SC_Form == nullptr) return;
  // Example: SC_Top 5 and a height of 320 give SC_MidY 165, so Y = 40 goes to row 125.
  SC_Form->MoveTo(ClampX(RoundToInt32(SC_Left + X)), ClampY(RoundToInt32(SC_MidY - Y)));
}

void TScope::LineTo(double X, double Y, TColor Color) {
  if (SC_Form == nullptr) return;
  SC_Form->SetPenColor(Color);
  SC_Form->LineTo(ClampX(RoundToInt32(SC_Left + X)), ClampY(RoundToInt32(SC_MidY - Y)));
}

void TScope::MoveToXY(double X, double Y) {
  if (SC_Form == nullptr) return;
  SC_Form->MoveTo(ClampX(RoundToInt32(SC_MidX + X)), ClampY(RoundToInt32(SC_MidY - Y)));
}

void TScope::LineToXY(double X, double Y, TColor Color) {
  if (SC_Form == nullptr) return;
  SC_Form->SetPenColor(Color);
  SC_Form->LineTo(ClampX(RoundToInt32(SC_MidX + X)), ClampY(RoundToInt32(SC_MidY - Y)));
}

void TScope::PlotCircle(double X, double Y, double Radius, TColor Color) {
  if (SC_Form == nullptr) return;
  const double Cx = SC_Left + X;
  // Here Y counts up from the bottom edge, not from the middle line.
  const double Cy = static_cast<double>(SC_Top) + SC_Height - Y;
  SC_Form->MoveTo(ClampX(RoundToInt32(Cx + Radius)), RoundToInt32(Cy));
  PlotCircleAround(Cx, Cy, Radius, Color);
}

void TScope::PlotCircleXY(double X, double Y, double Radius, TColor Color) {
  if (SC_Form == nullptr) return;
  const double Cx = SC_MidX + X;
  const double Cy = SC_MidY - Y;
  SC_Form->MoveTo(RoundToInt32(Cx + Radius), RoundToInt32(Cy));
  PlotCircleAround(Cx, Cy, Radius, Color);
}

void TScope::PlotCircleAround(double Cx, double Cy, double Radius, TColor Color) {
  SC_Form->SetPenColor(Color);
  for (int32_t I = 0; I <= ScopeCircleSegments; ++I) {
    // 101 points from angle 0 to 2 pi close the circle; subtracting the sine puts positive angles
    // above the centre.
    const double Angle = (static_cast<double>(I) / ScopeCircleSegments) * std::numbers::pi * 2;
    SC_Form->LineTo(ClampX(RoundToInt32(Cx + Radius * std::cos(Angle))),
                    ClampY(RoundToInt32(Cy - Radius * std::sin(Angle))));
  }
}

void TScope::Box(int32_t XX, int32_t YY, int32_t Size, TColor Color) {
  SC_Form->SetPenColor(Color);
  // The corners are window pixels: Size 2 around (100, 50) gives 98, 48 to 102, 52.
  SC_Form->Rectangle(Sum(XX, -int64_t{Size}), Sum(YY, -int64_t{Size}), Sum(XX, Size), Sum(YY, Size));
}

void TScope::PlotBox(double X, double Y, int32_t Size, TColor Color) {
  if (SC_Form == nullptr) return;
  Box(RoundToInt32(SC_Left + X), RoundToInt32(SC_MidY - Y), Size, Color);
}

void TScope::PlotBoxXY(double X, double Y, int32_t Size, TColor Color) {
  if (SC_Form == nullptr) return;
  Box(RoundToInt32(SC_MidX + X), RoundToInt32(SC_MidY - Y), Size, Color);
}

void TScope::PlotVectorXY(double X, double Y, TColor Color) {
  if (SC_Form == nullptr) return;
  SC_Form->SetPenColor(Color);
  const int32_t EndX = ClampX(RoundToInt32(SC_MidX + X));
  const int32_t EndY = ClampY(RoundToInt32(SC_MidY - Y));
  SC_Form->MoveTo(RoundToInt32(SC_MidX), RoundToInt32(SC_MidY));
  SC_Form->LineTo(EndX, EndY);
}

void TScope::PlotTrace(const TTrace& Trace, TColor Color) {
  if (SC_Form == nullptr) return;
  TCanvas& C = *SC_Form;
  C.SetPenColor(Color);
  C.SetPenStyle(TPenStyle::psSolid);
  // Draws one sample per pixel column. A width of 500 draws at most 501 samples; samples beyond
  // that are ignored, and an empty trace draws nothing.
  const int64_t Count = std::min<int64_t>(int64_t{SC_Width} + 1, static_cast<int64_t>(Trace.size()));
  for (int64_t I = 0; I < Count; ++I) {
    int32_t V = Trace[static_cast<size_t>(I)];
    // V is held to +-SC_HalfHeight. With a half-height of 160, V = 160 maps to row 5 and V = -160
    // to row 325, which match the grid only when SC_Left and SC_Top are 5.
    if (V < -SC_HalfHeight) V = -SC_HalfHeight;
    if (V > SC_HalfHeight) V = SC_HalfHeight;
    const int32_t X = Sum(TraceOffset, I);
    const int32_t Y = Sum(int64_t{TraceOffset} + SC_HalfHeight, -int64_t{V});
    // The first sample only moves the pen, so no line joins it to wherever the pen was left.
    if (I == 0) {
      C.MoveTo(X, Y);
    } else {
      C.LineTo(X, Y);
    }
  }
}

void TScope::SaveImageToFile(const std::string& ToFileName) {
  if (SC_Form == nullptr) return;
  // The saved area includes the margin: a width of 500 with a margin of 5 gives a PNG 511 pixels
  // wide.
  SC_Form->SaveRectToPng(Sum(SC_Left, -int64_t{SC_Margin}), Sum(SC_Top, -int64_t{SC_Margin}),
                         Sum(int64_t{SC_Left} + SC_Width, SC_Margin), Sum(int64_t{SC_Top} + SC_Height, SC_Margin),
                         Sum(int64_t{SC_Width} + 2 * int64_t{SC_Margin}, 1),
                         Sum(int64_t{SC_Height} + 2 * int64_t{SC_Margin}, 1), ToFileName + ".PNG");
}
