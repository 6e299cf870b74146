#pragma once
// The drawing surface of the main window: the time display and the compass draw through this
// small interface and share its pen, brush, font and pen position.
//
// Pixel rules (the same for every implementation, so drawings look alike and tests can check
// pixels):
// - A line from (X1, Y1) to (X2, Y2) sets the pixels of a Bresenham line from the start point up
//   to, but not including, the end point; a line to its own start point sets nothing. A pen of
//   width W > 1 sets a W by W square per pixel, reaching (W - 1) / 2 pixels left and up of it
//   and the rest right and down (width 2: the pixel, its right and lower neighbours).
// - A rectangle from (X1, Y1) to (X2, Y2) covers columns min(X1, X2) to max(X1, X2) - 1 and rows
//   min(Y1, Y2) to max(Y1, Y2) - 1: filled with the brush, outlined with the pen (a band of
//   pen-width pixels inside its edge). An empty rectangle sets nothing.
// - Text is drawn with its top-left corner at the given point on a box of the brush colour, so a
//   text written again at the same place replaces the old one.
// - Pixels outside the surface are dropped; coordinates may lie anywhere in the 32-bit range.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "model/form_controls.h"

// The main window's client area, which holds the drawing.
inline constexpr int32_t MainWindowClientWidth = 1278;
inline constexpr int32_t MainWindowClientHeight = 710;

enum class TPenStyle { psSolid, psClear };

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  virtual void SetPenColor(TColor Color) = 0;
  virtual void SetPenWidth(int32_t Width) = 0;  // held within 1 .. 64
  virtual void SetPenStyle(TPenStyle Style) = 0;
  virtual void SetBrushColor(TColor Color) = 0;
  virtual void SetFontColor(TColor Color) = 0;
  virtual void SetFontSize(int32_t Points) = 0;  // points at 96 pixels per inch

  virtual TColor PenColor() const = 0;
  virtual int32_t PenWidth() const = 0;
  virtual TPoint PenPos() const = 0;

  virtual void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void MoveTo(int32_t X, int32_t Y) = 0;
  // Line from the pen position to (X, Y), which becomes the pen position.
  virtual void LineTo(int32_t X, int32_t Y) = 0;
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
    MoveTo(X1, Y1);
    LineTo(X2, Y2);
  }
  virtual void TextOut(int32_t X, int32_t Y, std::string_view Text) = 0;

  // A drawing put off until the surface is next read (shown, saved or its pixels asked for): Draw
  // runs then, once, and the pen, brush and font are as they were around it. A later call
  // replaces a drawing not yet made; an empty Draw cancels it. A display that redraws itself
  // whole at every pass uses this, so a run nobody watches does not redraw it thousands of times
  // an hour. The drawing must keep to an area no other drawing touches, since it may land after
  // drawings that were made later.
  virtual void DrawWhenRead(std::function<void()> Draw) = 0;

  // Writes the PNG file FileName (complete, extension included) of Width by Height pixels from
  // the surface's rectangle Left..Right - 1, Top..Bottom - 1. The pixels are copied one to one;
  // where the image is larger than the rectangle, its last column and row are repeated, and
  // parts of the rectangle outside the surface are black. Raises EInOutError when the file
  // cannot be written.
  virtual void SaveRectToPng(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t Width, int32_t Height,
                             const std::string& FileName) = 0;
};
