#pragma once
// Checks shared by the display tests: colours of canvas pixels and PNG files against the screen.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "displays/canvas_qt.h"

// The window colour, so a test can tell untouched pixels from drawn ones.
inline constexpr TColor SkyBlue = 0xA6CAF0;
inline constexpr TColor DarkGreen = 0x007700;

inline void PrintTo(const TPoint& P, std::ostream* Os) {
  *Os << "(" << P.X << ", " << P.Y << ")";
}

struct TPixelCase {
  int32_t X;
  int32_t Y;
  TColor Color;
};

inline void ExpectPixels(TQtCanvas& Canvas, const std::vector<TPixelCase>& Cases) {
  for (const TPixelCase& C : Cases) {
    EXPECT_EQ(Canvas.Pixel(C.X, C.Y), C.Color) << "pixel (" << C.X << ", " << C.Y << ")";
  }
}

// The pixels of a rectangle that have the given colour, as (x, y) pairs.
inline std::vector<std::pair<int32_t, int32_t>> PixelsOfColor(TQtCanvas& Canvas, int32_t Left, int32_t Top,
                                                              int32_t Right, int32_t Bottom, TColor Color) {
  std::vector<std::pair<int32_t, int32_t>> Found;
  for (int32_t Y = Top; Y < Bottom; ++Y) {
    for (int32_t X = Left; X < Right; ++X) {
      if (Canvas.Pixel(X, Y) == Color) Found.emplace_back(X, Y);
    }
  }
  return Found;
}

// A white-ish pixel (text is antialiased) inside the rectangle.
inline bool HasBrightPixel(TQtCanvas& Canvas, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  for (int32_t Y = Top; Y < Bottom; ++Y) {
    for (int32_t X = Left; X < Right; ++X) {
      const TColor C = Canvas.Pixel(X, Y);
      if (((C >> 16) & 0xFF) > 0xC0 && ((C >> 8) & 0xFF) > 0xC0 && (C & 0xFF) > 0xC0) return true;
    }
  }
  return false;
}

// The PNG file holds the screen area of Width by Height pixels at (Left, Top) one to one, plus
// a last column and row repeating the area's last column and row.
inline void ExpectPngShowsArea(const std::string& FileName, TQtCanvas& Canvas, int32_t Left, int32_t Top, int32_t Width,
                               int32_t Height) {
  QImage Png;
  ASSERT_TRUE(Png.load(QString::fromStdString(FileName), "PNG")) << FileName;
  ASSERT_EQ(Png.width(), Width + 1);
  ASSERT_EQ(Png.height(), Height + 1);
  int32_t Mismatches = 0;
  for (int32_t J = 0; J <= Height; ++J) {
    for (int32_t I = 0; I <= Width; ++I) {
      const TColor Screen = Canvas.Pixel(Left + std::min(I, Width - 1), Top + std::min(J, Height - 1));
      if ((Png.pixel(I, J) & 0xFFFFFFu) != Screen && Mismatches++ < 5) {
        ADD_FAILURE() << "PNG pixel (" << I << ", " << J << ") differs from the screen";
      }
    }
  }
  EXPECT_EQ(Mismatches, 0);
}
