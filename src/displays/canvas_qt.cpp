/*
 * Implements the canvas on a QImage in RGB32. Lines, rectangles and pen squares are written
 * straight into the pixel rows; only text goes through QPainter. Every drawing call grows one
 * changed rectangle and fires OnChanged once, until TakeChangedArea collects the rectangle and
 * re-arms the signal. A drawing left with DrawWhenRead runs the first time the image is read
 * through Image, TakeChangedArea, Pixel or SaveRectToPng, and the pen, brush and font are restored
 * after it.
 */
#include "displays/canvas_qt.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "model/console_error.h"
#include "model/form_layout.h"

namespace {

// Lines reaching further than this from the origin are first cut to the surface (with a margin
// wider than any pen), so a wild coordinate costs no more than a line across the surface.
constexpr int64_t LineClipLimit = int64_t{1} << 16;
// The margin equals the widest pen, so the pen square of a point clipped just outside the surface
// can still reach its edge pixels.
constexpr int64_t ClipMargin = TQtCanvas::MaxPenWidth;

// Text starting this far outside the surface cannot show; it is skipped before any font work.
constexpr int64_t TextReach = 100000;

// Keeps the low 24 colour bits and sets the alpha byte to opaque, as QRgb expects.
QRgb ToRgb(TColor Color) {
  return 0xFF000000u | (Color & 0xFFFFFFu);
}

// Liang-Barsky: cuts the segment to the box [XLo, XHi] x [YLo, YHi]; false when it misses it.
bool ClipSegment(double& X0, double& Y0, double& X1, double& Y1, double XLo, double YLo, double XHi, double YHi) {
  // A point on the segment is start + T·(Dx, Dy) for T in [0, 1]. Entering edges (P < 0) raise T0
  // and leaving edges lower T1. An edge parallel to the segment with Q < 0 means the segment lies
  // wholly outside. For x from -10 to 10 against a box 0..5, T0 = 0.5 and T1 = 0.75, so the cut
  // segment runs from 0 to 5.
  const double Dx = X1 - X0;
  const double Dy = Y1 - Y0;
  double T0 = 0.0;
  double T1 = 1.0;
  const double P[4] = {-Dx, Dx, -Dy, Dy};
  const double Q[4] = {X0 - XLo, XHi - X0, Y0 - YLo, YHi - Y0};
  for (int K = 0; K < 4; ++K) {
    if (P[K] == 0.0) {
      if (Q[K] < 0.0) return false;
      continue;
    }
    const double T = Q[K] / P[K];
    if (P[K] < 0.0) {
      if (T > T1) return false;
      T0 = std::max(T0, T);
    } else {
      if (T < T0) return false;
      T1 = std::min(T1, T);
    }
  }
  // The start is saved because X0 and Y0 are overwritten before the end is computed from them.
  const double SX = X0;
  const double SY = Y0;
  X0 = SX + T0 * Dx;
  Y0 = SY + T0 * Dy;
  X1 = SX + T1 * Dx;
  Y1 = SY + T1 * Dy;
  return true;
}

}  // namespace

// Sizes are held at 1 or more, so a zero or negative request still yields a usable image.
TQtCanvas::TQtCanvas(int32_t Width, int32_t Height, TColor Background)
    : FWidth(std::max(Width, 1)),
      FHeight(std::max(Height, 1)),
      FImage(std::make_unique<QImage>(FWidth, FHeight, QImage::Format_RGB32)) {
  FImage->fill(ToRgb(Background));
}

TQtCanvas::~TQtCanvas() = default;

const QImage& TQtCanvas::Image() {
  DrawPending();
  return *FImage;
}

TQtCanvas::TArea TQtCanvas::TakeChangedArea() {
  DrawPending();
  // Clearing the flag lets the next change fire OnChanged again.
  FChangeSignalled = false;
  return std::exchange(FChanged, TArea{});
}

TColor TQtCanvas::Pixel(int32_t X, int32_t Y) {
  DrawPending();
  // Reads outside the surface answer black instead of failing.
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return clBlack;
  return FImage->pixel(X, Y) & 0xFFFFFFu;
}

void TQtCanvas::DrawWhenRead(std::function<void()> Draw) {
  FPending = std::move(Draw);
  // What it will draw is known once it has drawn: the window asks, and it draws then.
  if (FPending && !FChangeSignalled) {
    FChangeSignalled = true;
    if (OnChanged) OnChanged();
  }
}

void TQtCanvas::DrawPending() {
  if (!FPending) return;
  // FPending is cleared before Draw runs, so a read made inside Draw does not run it again, and a
  // DrawWhenRead made inside Draw is kept for the next read.
  const std::function<void()> Draw = std::exchange(FPending, nullptr);
  const TTools Tools = FTools;
  Draw();
  FTools = Tools;
}

void TQtCanvas::Changed(int64_t L, int64_t T, int64_t R, int64_t B) {
  // The area is clamped to the surface: L = -5, R = 3 gives columns 0..3.
  const auto Clamp = [](int64_t V, int32_t High) { return static_cast<int32_t>(std::clamp<int64_t>(V, 0, High)); };
  const TArea A{Clamp(L, FWidth), Clamp(T, FHeight), Clamp(R, FWidth), Clamp(B, FHeight)};
  if (A.Empty()) return;
  // Changes merge into one bounding rectangle until it is taken.
  if (FChanged.Empty()) {
    FChanged = A;
  } else {
    FChanged = {std::min(FChanged.Left, A.Left), std::min(FChanged.Top, A.Top), std::max(FChanged.Right, A.Right),
                std::max(FChanged.Bottom, A.Bottom)};
  }
  if (FChangeSignalled) return;
  FChangeSignalled = true;
  if (OnChanged) OnChanged();
}

// The block is half-open: columns L..R-1 and rows T..B-1, cut to the surface.
void TQtCanvas::FillBlock(int64_t L, int64_t T, int64_t R, int64_t B, TColor Color) {
  L = std::max<int64_t>(L, 0);
  T = std::max<int64_t>(T, 0);
  R = std::min<int64_t>(R, FWidth);
  B = std::min<int64_t>(B, FHeight);
  if (L >= R || T >= B) return;
  const QRgb Value = ToRgb(Color);
  uchar* Bits = FImage->bits();
  const qsizetype Stride = FImage->bytesPerLine();
  for (int64_t Y = T; Y < B; ++Y) {
    // Rows are addressed through bytesPerLine, not the width, since Qt may pad each row.
    QRgb* Row = reinterpret_cast<QRgb*>(Bits + Y * Stride);
    std::fill(Row + L, Row + R, Value);
  }
}

void TQtCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const int64_t L = std::min(X1, X2);
  const int64_t R = std::max(X1, X2);
  const int64_t T = std::min(Y1, Y2);
  const int64_t B = std::max(Y1, Y2);
  if (L == R || T == B) return;
  FillBlock(L, T, R, B, FTools.BrushColor);
  if (FTools.PenStyle == TPenStyle::psSolid) {
    const int64_t W = FTools.PenWidth;
    // Four pen-width bands inside the edges. For 10 by 10 with width 2, the brush still shows in a
    // 6 by 6 middle; a pen of half the size or more covers everything.
    FillBlock(L, T, R, T + W, FTools.PenColor);
    FillBlock(L, B - W, R, B, FTools.PenColor);
    FillBlock(L, T, L + W, B, FTools.PenColor);
    FillBlock(R - W, T, R, B, FTools.PenColor);
  }
  Changed(L, T, R, B);
}

void TQtCanvas::LineTo(int32_t X, int32_t Y) {
  const TPoint From = FTools.PenPos;
  FTools.PenPos = {X, Y};
  // A clear pen still moves the pen position but draws nothing and reports no change.
  if (FTools.PenStyle == TPenStyle::psClear) return;
  DrawLine(From.X, From.Y, X, Y);
  // The segment's box, widened by the pen on every side.
  const int64_t W = FTools.PenWidth;
  // The + 1 is needed because Changed takes exclusive right and bottom edges.
  Changed(std::min<int64_t>(From.X, X) - W, std::min<int64_t>(From.Y, Y) - W, std::max<int64_t>(From.X, X) + W + 1,
          std::max<int64_t>(From.Y, Y) + W + 1);
}

void TQtCanvas::DrawLine(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) {
  const auto Far = [](int64_t V) { return V < -LineClipLimit || V > LineClipLimit; };
  // Only far coordinates are clipped; near ones keep exact integer Bresenham steps.
  if (Far(X0) || Far(Y0) || Far(X1) || Far(Y1)) {
    double FX0 = static_cast<double>(X0), FY0 = static_cast<double>(Y0);
    double FX1 = static_cast<double>(X1), FY1 = static_cast<double>(Y1);
    if (!ClipSegment(FX0, FY0, FX1, FY1, -ClipMargin, -ClipMargin, FWidth + ClipMargin, FHeight + ClipMargin)) return;
    X0 = static_cast<int64_t>(std::nearbyint(FX0));
    Y0 = static_cast<int64_t>(std::nearbyint(FY0));
    X1 = static_cast<int64_t>(std::nearbyint(FX1));
    Y1 = static_cast<int64_t>(std::nearbyint(FY1));
  }

  // Bresenham's all-octant form: Dy is kept negative, and Err tracks the distance from the ideal
  // line for both axes.
  const int64_t Dx = std::abs(X1 - X0);
  const int64_t Dy = -std::abs(Y1 - Y0);
  const int64_t Sx = X0 < X1 ? 1 : -1;
  const int64_t Sy = Y0 < Y1 ? 1 : -1;
  int64_t Err = Dx + Dy;

  const QRgb Value = ToRgb(FTools.PenColor);
  uchar* Bits = FImage->bits();
  const qsizetype Stride = FImage->bytesPerLine();
  const int64_t W = FTools.PenWidth;
  // Width 2 gives Back 0, so the square covers the pixel and its right and lower neighbours; width
  // 3 gives Back 1, centring it.
  const int64_t Back = (W - 1) / 2;

  // The loop stops on reaching the end point, so the end pixel is never set, and a line to its own
  // start sets nothing.
  while (X0 != X1 || Y0 != Y1) {
    if (W == 1) {
      if (X0 >= 0 && Y0 >= 0 && X0 < FWidth && Y0 < FHeight) reinterpret_cast<QRgb*>(Bits + Y0 * Stride)[X0] = Value;
    } else {
      FillBlock(X0 - Back, Y0 - Back, X0 - Back + W, Y0 - Back + W, FTools.PenColor);
    }
    const int64_t E2 = 2 * Err;
    if (E2 >= Dy) {
      Err += Dy;
      X0 += Sx;
    }
    if (E2 <= Dx) {
      Err += Dx;
      Y0 += Sy;
    }
  }
}

void TQtCanvas::TextOut(int32_t X, int32_t Y, std::string_view Text) {
  if (Text.empty()) return;
  // Fonts need a QGuiApplication; without one, text is skipped and no change is reported.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  // Text starting right of or below the surface cannot show; a start far up or left is skipped
  // before any font work.
  if (X < -TextReach || Y < -TextReach || X > FWidth || Y > FHeight) return;

  // Points become pixels at 96 per inch: 10 pt gives 13.33, rounded to 13 px. The size is clamped
  // to 1..1000 first.
  const double Pixels = std::nearbyint(std::clamp(FTools.FontSize, 1, 1000) * 96.0 / 72.0);
  const int32_t FontPixels = std::max(1, static_cast<int32_t>(Pixels));
  // The font and its metrics are rebuilt only when the pixel size changes.
  if (!FFont || FontPixels != FFontPixels) {
    FFont = std::make_unique<QFont>(QString::fromLatin1(FamilySans));
    FFont->setPixelSize(FontPixels);
    FFontMetrics = std::make_unique<QFontMetrics>(*FFont);
    FFontPixels = FontPixels;
  }

  const QString S = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()));
  QPainter Painter(FImage.get());
  // The brush box under the text is what lets a redraw in the same place replace the old text.
  Painter.fillRect(QRect(X, Y, FFontMetrics->horizontalAdvance(S), FFontMetrics->height()),
                   QColor(ToRgb(FTools.BrushColor)));
  Painter.setFont(*FFont);
  Painter.setPen(QColor(ToRgb(FTools.FontColor)));
  // drawText takes a baseline, so the ascent is added to the top edge.
  Painter.drawText(X, Y + FFontMetrics->ascent(), S);
  Painter.end();
  // The text's box, with room for glyphs that reach beyond their advance.
  const int64_t Margin = FFontMetrics->height();
  Changed(int64_t{X} - Margin, int64_t{Y} - Margin, int64_t{X} + FFontMetrics->horizontalAdvance(S) + Margin,
          int64_t{Y} + FFontMetrics->height() + Margin);
}

void TQtCanvas::SaveRectToPng(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t Width, int32_t Height,
                              const std::string& FileName) {
  DrawPending();
  const auto Fail = [&FileName](const QString& Why) {
    throw EInOutError("Can't write image file \"" + FileName + "\": " + Why.toStdString());
  };
  // Fail always throws, so nothing after a failed check runs.
  if (Width <= 0 || Height <= 0) Fail(QStringLiteral("empty image"));
  QImage Out(Width, Height, QImage::Format_RGB32);
  if (Out.isNull()) Fail(QStringLiteral("image too large"));

  const int64_t SrcW = int64_t{Right} - Left;
  const int64_t SrcH = int64_t{Bottom} - Top;
  const QRgb Black = ToRgb(clBlack);
  for (int32_t J = 0; J < Height; ++J) {
    QRgb* Row = reinterpret_cast<QRgb*>(Out.scanLine(J));
    // Past the source's last row, that row is repeated: with SrcH 100 and Height 120, output rows
    // 100..119 copy source row Top + 99.
    const int64_t Sy = int64_t{Top} + std::min<int64_t>(J, SrcH - 1);
    // A zero or negative source height makes every pixel black.
    const bool RowInside = SrcH > 0 && Sy >= 0 && Sy < FHeight;
    const QRgb* SrcRow =
        RowInside ? reinterpret_cast<const QRgb*>(FImage->constScanLine(static_cast<int>(Sy))) : nullptr;
    for (int32_t I = 0; I < Width; ++I) {
      const int64_t Sx = int64_t{Left} + std::min<int64_t>(I, SrcW - 1);
      Row[I] = (SrcRow != nullptr && SrcW > 0 && Sx >= 0 && Sx < FWidth) ? SrcRow[Sx] : Black;
    }
  }

  // decodeName turns the 8-bit name into the QString form Qt uses for file paths.
  QFile File(QFile::decodeName(QByteArray::fromStdString(FileName)));
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(File.errorString());
  if (!Out.save(&File, "PNG")) Fail(File.errorString());
  File.close();
  // The error is checked again after close, since buffered bytes are written out there and that
  // write can fail.
  if (File.error() != QFileDevice::NoError) Fail(File.errorString());
}
