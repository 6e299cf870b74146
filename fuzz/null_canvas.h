#pragma once
// A drawing surface that keeps only the pen: the displays compute every point and line as on
// screen, without pixels, so the harnesses need no window system.

#include "displays/canvas.h"

class TNullCanvas final : public TCanvas {
 public:
  void SetPenColor(TColor Color) override { FPenColor = Color; }
  void SetPenWidth(int32_t Width) override { FPenWidth = Width < 1 ? 1 : Width > 64 ? 64 : Width; }
  void SetPenStyle(TPenStyle) override {}
  void SetBrushColor(TColor) override {}
  void SetFontColor(TColor) override {}
  void SetFontSize(int32_t) override {}
  TColor PenColor() const override { return FPenColor; }
  int32_t PenWidth() const override { return FPenWidth; }
  TPoint PenPos() const override { return FPen; }
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void MoveTo(int32_t X, int32_t Y) override { FPen = {X, Y}; }
  void LineTo(int32_t X, int32_t Y) override { FPen = {X, Y}; }
  void TextOut(int32_t, int32_t, std::string_view) override {}
  void SaveRectToPng(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&) override {}
  // Drawn at once, so the harnesses run the drawing code that a window would run when it looks.
  void DrawWhenRead(std::function<void()> Draw) override {
    if (Draw) Draw();
  }

 private:
  TColor FPenColor = 0;
  int32_t FPenWidth = 1;
  TPoint FPen;
};
