/*
 * Cuts the compass and the time display out of the canvas image pixel for pixel. CutPicture does
 * the copying, repeating and clipping to black; the two display functions only turn each display's
 * position and size into a source rectangle and a picture size, both one pixel larger than the
 * rectangle.
 */
#include "serve/canvas_pictures.h"

#include <algorithm>

#include "displays/canvas_qt.h"

QImage CutPicture(const QImage& Surface, int64_t Left, int64_t Top, int64_t Right, int64_t Bottom, int32_t Width,
                  int32_t Height) {
  // Sizes outside 1 to 4096 give a null image; the callers clamp to 4097, so a display larger than
  // that gives null, not a cut-down picture.
  if (Width <= 0 || Height <= 0 || Width > 4096 || Height > 4096) return {};
  QImage Out(Width, Height, QImage::Format_RGB32);
  // Scan lines are read as QRgb below, which needs the 32-bit RGB layout; a surface already in it
  // is used as it stands.
  const QImage Source =
      Surface.format() == QImage::Format_RGB32 ? Surface : Surface.convertToFormat(QImage::Format_RGB32);
  const int64_t SrcW = Right - Left;
  const int64_t SrcH = Bottom - Top;
  const QRgb Black = qRgb(0, 0, 0);
  for (int32_t J = 0; J < Height; ++J) {
    QRgb* Row = reinterpret_cast<QRgb*>(Out.scanLine(J));
    // Rows past the rectangle's height reread its last row: with Top 10 and SrcH 5, row 7 reads
    // source row 14. With SrcH 0 or less the whole picture stays black.
    const int64_t Sy = Top + std::min<int64_t>(J, SrcH - 1);
    const bool RowInside = SrcH > 0 && Sy >= 0 && Sy < Source.height();
    const QRgb* SrcRow =
        RowInside ? reinterpret_cast<const QRgb*>(Source.constScanLine(static_cast<int>(Sy))) : nullptr;
    for (int32_t I = 0; I < Width; ++I) {
      const int64_t Sx = Left + std::min<int64_t>(I, SrcW - 1);
      // The alpha byte is forced to opaque, as Format_RGB32 expects.
      Row[I] = (SrcRow != nullptr && SrcW > 0 && Sx >= 0 && Sx < Source.width()) ? (SrcRow[Sx] | 0xFF000000u) : Black;
    }
  }
  return Out;
}

QImage CompassPicture(const TCompass& Compass, TQtCanvas& Canvas) {
  if (Compass.C_Form == nullptr) return {};
  const int64_t Size = Compass.C_Size;
  // Size 100 gives a 101-pixel square cut from a 100-pixel rectangle, so its last column and row
  // repeat once.
  return CutPicture(Canvas.Image(), Compass.C_Left, Compass.C_Top, int64_t{Compass.C_Left} + Size,
                    int64_t{Compass.C_Top} + Size, static_cast<int32_t>(std::min<int64_t>(Size + 1, 4097)),
                    static_cast<int32_t>(std::min<int64_t>(Size + 1, 4097)));
}

QImage TimeDisplayPicture(const TScope& TimeDisplay, TQtCanvas& Canvas) {
  if (TimeDisplay.SC_Form == nullptr) return {};
  const int64_t M = TimeDisplay.SC_Margin;
  // Width 200 with margin 5 gives a 211-pixel picture from the 210-pixel rectangle between Left -
  // 5 and Left + 205.
  const int64_t W = int64_t{TimeDisplay.SC_Width} + 2 * M + 1;
  const int64_t H = int64_t{TimeDisplay.SC_Height} + 2 * M + 1;
  return CutPicture(Canvas.Image(), TimeDisplay.SC_Left - M, TimeDisplay.SC_Top - M,
                    int64_t{TimeDisplay.SC_Left} + TimeDisplay.SC_Width + M,
                    int64_t{TimeDisplay.SC_Top} + TimeDisplay.SC_Height + M,
                    static_cast<int32_t>(std::min<int64_t>(W, 4097)), static_cast<int32_t>(std::min<int64_t>(H, 4097)));
}
