#pragma once
// The drawing surface of the main window as a QImage: the window shows the image, which keeps
// the drawing across every repaint of the window. Lines and rectangles are set pixel by pixel
// (the rules of canvas.h); text is drawn with QPainter.
//
// Text needs the Qt application object; without one, text output draws nothing.

#include <functional>
#include <memory>

#include "displays/canvas.h"

class QImage;
class QFont;
class QFontMetrics;

class TQtCanvas final : public TCanvas {
 public:
  static constexpr int32_t MaxPenWidth = 64;

  // A surface of Width by Height pixels filled with Background; pen black and 1 pixel wide,
  // brush white, font black at 10 points, pen at (0, 0).
  TQtCanvas(int32_t Width, int32_t Height, TColor Background);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  // Runs at the first drawing after each call of TakeChangedArea(), so the window can schedule a
  // repaint of what changed.
  std::function<void()> OnChanged;

  // The area drawn since the last call, in pixels of the surface (empty when nothing was drawn);
  // a drawing put off by DrawWhenRead is made first. The window repaints only this.
  struct TArea {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
    bool Empty() const { return Right <= Left || Bottom <= Top; }
  };
  TArea TakeChangedArea();

  // The picture, for the window to show. This and the two readers below first make a drawing
  // put off by DrawWhenRead.
  const QImage& Image();
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // The RGB colour of a pixel; black outside the surface.
  TColor Pixel(int32_t X, int32_t Y);

  void SetPenColor(TColor Color) override { FTools.PenColor = Color & 0xFFFFFF; }
  void SetPenWidth(int32_t Width) override {
    FTools.PenWidth = Width < 1 ? 1 : (Width > MaxPenWidth ? MaxPenWidth : Width);
  }
  void SetPenStyle(TPenStyle Style) override { FTools.PenStyle = Style; }
  void SetBrushColor(TColor Color) override { FTools.BrushColor = Color & 0xFFFFFF; }
  void SetFontColor(TColor Color) override { FTools.FontColor = Color & 0xFFFFFF; }
  void SetFontSize(int32_t Points) override { FTools.FontSize = Points; }

  TColor PenColor() const override { return FTools.PenColor; }
  int32_t PenWidth() const override { return FTools.PenWidth; }
  TPoint PenPos() const override { return FTools.PenPos; }

  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void MoveTo(int32_t X, int32_t Y) override { FTools.PenPos = {X, Y}; }
  void LineTo(int32_t X, int32_t Y) override;
  void TextOut(int32_t X, int32_t Y, std::string_view Text) override;
  void SaveRectToPng(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t Width, int32_t Height,
                     const std::string& FileName) override;
  void DrawWhenRead(std::function<void()> Draw) override;

 private:
  // Marks columns L..R - 1 and rows T..B - 1 as drawn.
  void Changed(int64_t L, int64_t T, int64_t R, int64_t B);
  void DrawPending();
  // Fills columns L..R - 1 and rows T..B - 1, cut to the surface.
  void FillBlock(int64_t L, int64_t T, int64_t R, int64_t B, TColor Color);
  void DrawLine(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1);

  int32_t FWidth;
  int32_t FHeight;
  std::unique_ptr<QImage> FImage;
  std::unique_ptr<QFont> FFont;  // the font of FTools.FontSize, made at the first text
  std::unique_ptr<QFontMetrics> FFontMetrics;
  int32_t FFontPixels = 0;

  // The pen, brush and font that the drawing calls use; a drawing put off until a read gets them
  // put back afterwards.
  struct TTools {
    TColor PenColor = clBlack;
    int32_t PenWidth = 1;
    TPenStyle PenStyle = TPenStyle::psSolid;
    TColor BrushColor = clWhite;
    TColor FontColor = clBlack;
    int32_t FontSize = 10;
    TPoint PenPos;
  };
  TTools FTools;
  bool FChangeSignalled = false;
  TArea FChanged;
  std::function<void()> FPending;
};
