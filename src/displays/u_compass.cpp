/*
 * Draws the compass only through canvas calls, turning compass coordinates into window pixels in
 * WindowX and WindowY. Init must come first, because it sets C_Form and the geometry. Every other
 * public drawing method returns early while C_Form is null, and Square relies on its callers for
 * that check. The drawing methods set the pen colour they draw with themselves.
 */
#include "displays/u_compass.h"

#include <cmath>
#include <numbers>

#include "displays/pixel_math.h"
#include "model/text_limits.h"

namespace {
constexpr int32_t CircleSegments = 100;
constexpr int32_t TextSize = 10;
// OuterRing is also the outer end of the radial lines and the ring that PlotAngleMarker sits on;
// it fits inside the 330-pixel square, whose half-side is 165.
constexpr int32_t RingRadii[] = {4, 32, 64, 96, 128};
constexpr int32_t OuterRing = 160;

// Round(R x cos A) and Round(R x sin A): the sine and cosine in extended precision, the product
// kept as a double before rounding.
int32_t RoundCos(long double R, long double A) {
  return RoundToInt32(static_cast<double>(R * std::cos(A)));
}
int32_t RoundSin(long double R, long double A) {
  return RoundToInt32(static_cast<double>(R * std::sin(A)));
}
}  // namespace

// X arrives as 64 bits, so adding the centre cannot overflow before saturation. With the main
// window's centre at 678, compass x = 10 is pixel 688.
int32_t TCompass::WindowX(int64_t X) const {
  return SaturateToInt32(C_Center_X + X);
}
// Subtracting turns y upward: compass y = 10 is pixel row 167 - 10 = 157.
int32_t TCompass::WindowY(int64_t Y) const {
  return SaturateToInt32(C_Center_Y - Y);
}

void TCompass::Init(TCanvas& Form, int32_t X, int32_t Y, int32_t Size) {
  C_Form = &Form;
  C_Left = X;
  C_Top = Y;
  C_Size = Size;
  // Size / 2 truncates: 330 gives 165, so the centre is (513 + 165, 2 + 165) = (678, 167).
  C_Center_X = SaturateToInt32(int64_t{X} + Size / 2);
  C_Center_Y = SaturateToInt32(int64_t{Y} + Size / 2);

  // The canvas keeps its drawing across repaints by itself (it is the window's backing image).
  Form.SetBrushColor(clBlack);
  Form.SetPenColor(clWhite);
  Form.SetPenStyle(TPenStyle::psSolid);
  Form.SetPenWidth(1);
  Form.Rectangle(C_Left, C_Top, SaturateToInt32(int64_t{C_Left} + C_Size), SaturateToInt32(int64_t{C_Top} + C_Size));
  Redraw();
}

void TCompass::Redraw() {
  // Pen style and width are canvas state left by earlier drawing, so Redraw sets both before
  // drawing the grid.
  if (C_Form == nullptr) return;
  C_Form->SetPenStyle(TPenStyle::psSolid);
  C_Form->SetPenWidth(1);
  for (const int32_t R : RingRadii) DrawCircle(R, GRIDCOLOR);
  DrawCircle(OuterRing, clWhite);
  // Each step is 0.0625 of a turn, so the sixteen lines are 22.5 degrees apart and the first
  // points east.
  for (int32_t I = 0; I <= 15; ++I) {
    DrawRadialLine(static_cast<double>(I * 0.0625L * TWOPI), 32, OuterRing, GRIDCOLOR);
  }
  for (const double Angle : {0.0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2}) {
    DrawRadialLine(Angle, 4, 32, GRIDCOLOR);
  }
}

void TCompass::DrawCircle(int32_t R, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  C_Form->MoveTo(WindowX(R), C_Center_Y);
  for (int32_t I = 0; I <= CircleSegments; ++I) {
    const long double A = (static_cast<long double>(I) / CircleSegments) * TWOPI;
    C_Form->LineTo(WindowX(RoundCos(R, A)), WindowY(RoundSin(R, A)));
  }
}

void TCompass::DrawCircle(int32_t XX, int32_t YY, int32_t R, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  C_Form->MoveTo(WindowX(int64_t{XX} + R), WindowY(YY));
  for (int32_t I = 0; I <= CircleSegments; ++I) {
    const long double A = (static_cast<long double>(I) / CircleSegments) * TWOPI;
    // Unlike RoundCos, the offset XX is added before rounding; R = 4, A = 0 and XX = 160 give X =
    // 164.
    const int32_t X = RoundToInt32(static_cast<double>(R * std::cos(A) + XX));
    const int32_t Y = RoundToInt32(static_cast<double>(R * std::sin(A) + YY));
    C_Form->LineTo(WindowX(X), WindowY(Y));
  }
}

void TCompass::PlotPixel(int32_t X, int32_t Y, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  C_Form->Line(WindowX(X), WindowY(Y), WindowX(X), WindowY(Y));
}

// Y + Size goes to the upper window corner because WindowY subtracts. The point (0, 0) with Size 2
// gives the corners (676, 165) and (680, 169) on the main compass.
void TCompass::Square(int64_t X, int64_t Y, int64_t Size) {
  C_Form->Rectangle(WindowX(X - Size), WindowY(Y + Size), WindowX(X + Size), WindowY(Y - Size));
}

void TCompass::PlotPoint(int32_t X, int32_t Y, TColor Color) {
  PlotPoint(X, Y, 2, Color);
}

void TCompass::PlotPoint(int32_t X, int32_t Y, int32_t Size, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  Square(X, Y, Size);
}

void TCompass::PlotBox(int32_t X, int32_t Y, int32_t Size, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  const int64_t S = Size;
  // The square first: its brush fill would cover diagonals drawn before it.
  Square(X, Y, S);
  C_Form->Line(WindowX(X + S), WindowY(Y - S), WindowX(X - S), WindowY(Y + S));
  C_Form->Line(WindowX(X + S), WindowY(Y + S), WindowX(X - S), WindowY(Y - S));
}

void TCompass::PlotFilledBox(int32_t X, int32_t Y, int32_t Size, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  // Nested outlines fill the square in the pen colour whatever the brush.
  for (int64_t I = Size; I >= 0; --I) Square(X, Y, I);
}

void TCompass::DrawVectorTip(double Angle, double RTip, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  C_Form->Line(C_Center_X, C_Center_Y, WindowX(RoundCos(RTip, Angle)), WindowY(RoundSin(RTip, Angle)));
}

void TCompass::DrawRadialLine(double Angle, double RStart, double RStop, TColor Color) {
  if (C_Form == nullptr) return;
  C_Form->SetPenColor(Color);
  C_Form->Line(WindowX(RoundCos(RStart, Angle)), WindowY(RoundSin(RStart, Angle)), WindowX(RoundCos(RStop, Angle)),
               WindowY(RoundSin(RStop, Angle)));
}

void TCompass::PlotAngleMarker(double Angle, TColor Color) {
  if (C_Form == nullptr) return;
  // Converts degrees to radians in long double. 90 degrees puts the marker centre at (0, 160),
  // which is window pixel (678, 7) on the main compass.
  const long double Radians = Angle * std::numbers::pi_v<long double> / 180;
  const int32_t X = RoundCos(OuterRing, Radians);
  const int32_t Y = RoundSin(OuterRing, Radians);
  C_Form->SetPenColor(Color);
  DrawCircle(X, Y, 4, Color);
}

void TCompass::TextLowerLeft(std::string_view Txt) {
  if (C_Form == nullptr) return;
  C_Form->SetFontColor(clWhite);
  C_Form->SetFontSize(TextSize);
  C_Form->TextOut(SaturateToInt32(int64_t{C_Left} + 2), SaturateToInt32(int64_t{C_Top} + 2), Cut255(Txt));
}

void TCompass::SaveImageToFile(const std::string& ToFileName) {
  if (C_Form == nullptr) return;
  // The PNG is one pixel larger than C_Size each way: 330 gives 331 by 331. The extension is
  // appended here, so callers pass a name without one.
  const int64_t Right = int64_t{C_Left} + C_Size;
  const int64_t Bottom = int64_t{C_Top} + C_Size;
  C_Form->SaveRectToPng(C_Left, C_Top, SaturateToInt32(Right), SaturateToInt32(Bottom),
                        SaturateToInt32(int64_t{C_Size} + 1), SaturateToInt32(int64_t{C_Size} + 1),
                        ToFileName + ".PNG");
}

// A rotation counter-clockwise by Angle: (1, 0) turned by pi / 2 gives (0, 1), up to the rounding
// of cos(pi / 2).
void Rotate(double X, double Y, double Angle, double& XRotated, double& YRotated) {
  const double C = std::cos(Angle);
  const double S = std::sin(Angle);
  XRotated = X * C - Y * S;
  YRotated = X * S + Y * C;
}
