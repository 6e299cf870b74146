// The pixel rules of the window's drawing surface: lines without their end point, rectangles
// without their right column and bottom row, wide pens, wild coordinates, opaque text and the
// copy of a rectangle into a PNG file.

#include <gtest/gtest.h>

#include <QImage>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "displays/canvas_qt.h"
#include "displays/files_in.h"
#include "displays/gui_app.h"
#include "displays/surface_check.h"
#include "model/console_error.h"
#include "support/temp_dir.h"

namespace {

// A fill colour distinct from the red pen and the SkyBlue background, so fill, outline and
// untouched pixels can each be told apart.
constexpr TColor Blue = 0x0000FF;

// Every test gets its own 200 by 100 canvas filled with SkyBlue; SetUp makes sure the Qt
// application object exists, which text output needs.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiApplication(); }
  TQtCanvas Canvas{200, 100, SkyBlue};
};

// Set lists pixels that must take the pen colour; Unset lists pixels that must keep the
// background, including the end point and a pixel just before the start.
struct TLineCase {
  const char* Name;
  TPoint From;
  TPoint To;
  std::vector<TPoint> Set;
  std::vector<TPoint> Unset;
};

// The end point is left out in every direction, and a line from a point to itself draws nothing at
// all.
TEST_F(CanvasTest, LineSetsPixelsFromStartUpToButNotIncludingTheEnd) {
  const TLineCase Cases[] = {
      {"rightwards", {10, 20}, {15, 20}, {{10, 20}, {12, 20}, {14, 20}}, {{9, 20}, {15, 20}}},
      {"leftwards", {15, 22}, {10, 22}, {{15, 22}, {11, 22}}, {{10, 22}, {16, 22}}},
      {"downwards", {30, 5}, {30, 9}, {{30, 5}, {30, 8}}, {{30, 4}, {30, 9}}},
      {"diagonal", {50, 50}, {53, 53}, {{50, 50}, {51, 51}, {52, 52}}, {{53, 53}, {51, 50}}},
      {"to itself", {40, 40}, {40, 40}, {}, {{40, 40}}},
  };
  for (const TLineCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh canvas per case keeps pixels from an earlier case from satisfying Set or spoiling
    // Unset.
    TQtCanvas Fresh(200, 100, SkyBlue);
    Fresh.SetPenColor(clRed);
    Fresh.Line(C.From.X, C.From.Y, C.To.X, C.To.Y);
    // The pen ends on the end point even though that pixel is not drawn.
    EXPECT_EQ(Fresh.PenPos(), C.To);
    for (const TPoint P : C.Set) EXPECT_EQ(Fresh.Pixel(P.X, P.Y), clRed) << P.X << "," << P.Y;
    for (const TPoint P : C.Unset) EXPECT_EQ(Fresh.Pixel(P.X, P.Y), SkyBlue) << P.X << "," << P.Y;
  }
}

TEST_F(CanvasTest, WidePenGrowsRightAndDownFirst) {
  Canvas.SetPenColor(clRed);
  Canvas.SetPenWidth(2);
  Canvas.Line(10, 30, 14, 30);
  Canvas.SetPenWidth(3);
  Canvas.Line(50, 60, 50, 64);
  // Width 2 from (10,30) to (14,30) widens each of pixels 10..13 by its right and lower neighbour,
  // giving x 10..14 on rows 30 and 31. Width 3 from (50,60) to (50,64) widens each of pixels
  // 60..63 by one on every side, giving columns 49..51 on rows 59..64.
  EXPECT_EQ(PixelsOfColor(Canvas, 0, 0, 200, 100, clRed),
            (std::vector<std::pair<int32_t, int32_t>>{
                {10, 30}, {11, 30}, {12, 30}, {13, 30}, {14, 30},            // pixels 10..13, each with its right
                {10, 31}, {11, 31}, {12, 31}, {13, 31}, {14, 31},            // and lower neighbour
                {49, 59}, {50, 59}, {51, 59},                                // width 3: one each side
                {49, 60}, {50, 60}, {51, 60}, {49, 61}, {50, 61}, {51, 61},  //
                {49, 62}, {50, 62}, {51, 62}, {49, 63}, {50, 63}, {51, 63},  //
                {49, 64}, {50, 64}, {51, 64}}));
}

TEST_F(CanvasTest, RectangleCoversUpToButNotIncludingItsRightColumnAndBottomRow) {
  Canvas.SetPenColor(clRed);
  Canvas.SetBrushColor(Blue);
  // The corners are normalised to left 10, top 10, right 14, bottom 13. The outline is on columns
  // 10 and 13 and rows 10 and 12, the brush fills 11..12 on row 11, and column 14 and row 13 stay
  // untouched.
  Canvas.Rectangle(14, 13, 10, 10);  // corners in any order
  ExpectPixels(Canvas, {{10, 10, clRed},
                        {13, 10, clRed},
                        {10, 12, clRed},
                        {13, 12, clRed},  // outline
                        {11, 11, Blue},
                        {12, 11, Blue},  // filled with the brush
                        {14, 11, SkyBlue},
                        {11, 13, SkyBlue},
                        {9, 11, SkyBlue},
                        {11, 9, SkyBlue}});

  // Zero width, so nothing is drawn. The next rectangle covers column 30, rows 20..22, and leaves
  // row 23 and column 31 untouched.
  Canvas.Rectangle(20, 20, 20, 25);  // empty
  Canvas.Rectangle(30, 20, 31, 23);  // one column wide: all outline
  ExpectPixels(Canvas, {{20, 20, SkyBlue}, {30, 20, clRed}, {30, 22, clRed}, {30, 23, SkyBlue}, {31, 21, SkyBlue}});

  // With a clear pen the brush also takes the place of the outline, so (40,40) and (43,43) are
  // filled while (44,44) stays outside.
  Canvas.SetPenStyle(TPenStyle::psClear);
  Canvas.Rectangle(40, 40, 44, 44);
  ExpectPixels(Canvas, {{40, 40, Blue}, {43, 43, Blue}, {44, 44, SkyBlue}});
}

// A clear pen still moves the pen position, so later LineTo calls start from the right place.
TEST_F(CanvasTest, ClearPenMovesWithoutDrawing) {
  Canvas.SetPenStyle(TPenStyle::psClear);
  Canvas.MoveTo(5, 5);
  Canvas.LineTo(50, 5);
  EXPECT_EQ(Canvas.PenPos(), (TPoint{50, 5}));
  EXPECT_EQ(Canvas.Pixel(20, 5), SkyBlue);
}

// Lines spanning the whole int32 range, and a wide pen, must neither fail nor overflow; only their
// visible part lands on the surface, such as the diagonal crossing (20,20).
TEST_F(CanvasTest, WildCoordinatesDrawTheVisiblePart) {
  Canvas.SetPenColor(clRed);
  Canvas.Line(INT32_MIN, 50, INT32_MAX, 50);
  Canvas.Line(70, INT32_MAX, 70, INT32_MIN);
  Canvas.SetPenWidth(3);
  Canvas.Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  Canvas.SetPenWidth(1);
  ExpectPixels(Canvas, {{0, 50, clRed}, {199, 50, clRed}, {70, 0, clRed}, {70, 99, clRed}, {20, 20, clRed}});

  Canvas.SetBrushColor(Blue);
  // A rectangle over every coordinate fills the surface with the brush; text placed far off the
  // surface then leaves (100,50) untouched.
  Canvas.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_EQ(Canvas.Pixel(100, 50), Blue);
  Canvas.TextOut(INT32_MAX, INT32_MIN, "far away");
  EXPECT_EQ(Canvas.Pixel(100, 50), Blue);
}

// The red background shows where the text's box ends: its top-left corner sits exactly at the text
// origin (20,30) in the brush colour, while the pixels left of it and above it stay red.
TEST_F(CanvasTest, TextIsWrittenOnABoxOfTheBrushColour) {
  Canvas.SetBrushColor(clRed);
  Canvas.Rectangle(0, 0, 200, 100);
  Canvas.SetBrushColor(clBlack);
  Canvas.SetFontColor(clWhite);
  Canvas.SetFontSize(10);
  Canvas.TextOut(20, 30, "88:88");
  EXPECT_EQ(Canvas.Pixel(20, 30), clBlack);  // the box's top-left corner
  EXPECT_EQ(Canvas.Pixel(19, 30), clRed);
  EXPECT_EQ(Canvas.Pixel(20, 29), clRed);
  // The white glyphs appear below and right of the origin, and nothing bright appears above row
  // 30.
  EXPECT_TRUE(HasBrightPixel(Canvas, 20, 30, 70, 50));
  EXPECT_FALSE(HasBrightPixel(Canvas, 0, 0, 200, 29));
}

// OnChanged fires only on the first drawing after TakeChangedArea, so two drawings give one call.
// Reading Image does not count as taking the change, so the LineTo after it stays silent.
TEST_F(CanvasTest, ReportsTheFirstChangeAfterEachLook) {
  int Calls = 0;
  Canvas.OnChanged = [&Calls] { ++Calls; };
  Canvas.Line(0, 0, 10, 0);
  Canvas.Rectangle(0, 0, 5, 5);
  EXPECT_EQ(Calls, 1);
  static_cast<void>(Canvas.TakeChangedArea());
  Canvas.MoveTo(3, 3);  // moving draws nothing
  EXPECT_EQ(Calls, 1);
  Canvas.LineTo(9, 9);
  EXPECT_EQ(Calls, 2);
  static_cast<void>(Canvas.Image());  // a screenshot's read takes no change away from the window
  Canvas.LineTo(19, 9);
  EXPECT_EQ(Calls, 2);
}

// What the window repaints: every pixel a drawing changed lies in the area it is told, and a
// small drawing tells a small area, not the whole surface.
TEST_F(CanvasTest, TellsTheAreaEachDrawingChanged) {
  // Each case draws on the shared canvas and gives an upper bound on the told area.
  const struct {
    const char* Name;
    std::function<void(TQtCanvas&)> Draw;
    // For example, the short line from (40,40) to (50,45) must be told within 20 by 20 pixels, and
    // the far line within the surface width by 6 rows rather than its full 200000 pixel length.
    int32_t MostPixels;  // of the area told
  } Cases[] = {
      {"a short line", [](TQtCanvas& C) { C.Line(40, 40, 50, 45); }, 20 * 20},
      {"a wide line",
       [](TQtCanvas& C) {
         C.SetPenWidth(5);
         C.Line(60, 20, 20, 60);
       },
       55 * 55},
      {"a rectangle",
       [](TQtCanvas& C) {
         C.SetBrushColor(clRed);
         C.Rectangle(10, 10, 30, 25);
       },
       20 * 15},
      {"text",
       [](TQtCanvas& C) {
         C.SetBrushColor(clWhite);
         C.TextOut(100, 50, "N 12.3");
       },
       120 * 60},
      {"a line far beyond the surface", [](TQtCanvas& C) { C.Line(-100000, 50, 100000, 50); }, 200 * 6},
      {"a drawing put off until read", [](TQtCanvas& C) { C.DrawWhenRead([&C] { C.Rectangle(150, 70, 160, 80); }); },
       10 * 10},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    // Takes any area left by setup or the previous case, so the area taken below belongs to this
    // drawing alone.
    static_cast<void>(Canvas.TakeChangedArea());
    // Image returns the live surface, so copy() keeps a snapshot that the drawing cannot alter.
    const QImage Before = Canvas.Image().copy();
    K.Draw(Canvas);
    const TQtCanvas::TArea A = Canvas.TakeChangedArea();
    const QImage& After = Canvas.Image();
    int Changed = 0;
    for (int Y = 0; Y < 100; ++Y)
      for (int X = 0; X < 200; ++X)
        if (Before.pixel(X, Y) != After.pixel(X, Y)) {
          ++Changed;
          // The area is half-open: Right and Bottom lie just outside it.
          EXPECT_TRUE(X >= A.Left && X < A.Right && Y >= A.Top && Y < A.Bottom) << X << "," << Y;
        }
    // A case that changed nothing would pass the containment check trivially.
    EXPECT_GT(Changed, 0);
    EXPECT_LE((A.Right - A.Left) * (A.Bottom - A.Top), K.MostPixels);
    // The same change must not be told a second time.
    EXPECT_TRUE(Canvas.TakeChangedArea().Empty()) << "told once";
    // The wide-line case leaves width 5 on the shared canvas, and later cases would otherwise draw
    // with it.
    Canvas.SetPenWidth(1);
  }
}

TEST_F(CanvasTest, APutOffDrawingIsMadeOnceAtTheNextReadWithThePenPutBack) {
  int Changes = 0;
  int Draws = 0;
  Canvas.OnChanged = [&Changes] { ++Changes; };
  // The put-off drawing changes pen colour, width and position; the checks below require all three
  // to be restored after it runs.
  const auto RedBlock = [this, &Draws] {
    ++Draws;
    Canvas.SetPenColor(clRed);
    Canvas.SetBrushColor(clRed);
    Canvas.SetPenWidth(3);
    Canvas.Rectangle(10, 10, 20, 20);
    Canvas.MoveTo(50, 50);
  };
  // This is the pen state the drawing will find and that must be back after it.
  Canvas.SetPenColor(Blue);
  Canvas.MoveTo(1, 2);
  Canvas.DrawWhenRead(RedBlock);
  // The window is told of the change when the drawing is queued, before any pixel changes.
  EXPECT_EQ(Changes, 1) << "the window must hear of a drawing to come";
  EXPECT_EQ(Draws, 0);

  // Each way of reading makes the drawing first.
  const struct {
    const char* Name;
    std::function<TColor(TQtCanvas&)> Read;
  } Reads[] = {
      {"pixel", [](TQtCanvas& C) { return C.Pixel(15, 15); }},
      {"image", [](TQtCanvas& C) { return static_cast<TColor>(C.Image().pixel(15, 15) & 0xFFFFFF); }},
      {"png",
       [](TQtCanvas& C) {
         TTempDir Dir;
         const std::string File = Dir.Str() + "shot.png";
         // Copies the single pixel (15,15) into a 1 by 1 PNG, so reading the file is the third
         // kind of read.
         C.SaveRectToPng(15, 15, 16, 16, 1, 1, File);
         return static_cast<TColor>(QImage(QString::fromStdString(File)).pixel(0, 0) & 0xFFFFFF);
       }},
  };
  for (const auto& R : Reads) {
    SCOPED_TRACE(R.Name);
    // Repaints the surface SkyBlue with a clear pen, so the previous read's red block cannot make
    // this read pass, then turns the pen back on.
    Canvas.SetBrushColor(SkyBlue);
    Canvas.SetPenStyle(TPenStyle::psClear);
    Canvas.Rectangle(0, 0, 200, 100);
    Canvas.SetPenStyle(TPenStyle::psSolid);
    Draws = 0;
    Canvas.DrawWhenRead(RedBlock);
    // Red here means the queued drawing was made before the read returned.
    EXPECT_EQ(R.Read(Canvas), clRed);
    EXPECT_EQ(Canvas.Pixel(15, 15), clRed);
    // The second read above must not draw again.
    EXPECT_EQ(Draws, 1) << "drawn once, not at every read";
    EXPECT_EQ(Canvas.PenColor(), Blue);
    EXPECT_EQ(Canvas.PenWidth(), 1);
    EXPECT_EQ(Canvas.PenPos(), (TPoint{1, 2}));
  }

  // A later drawing replaces one not yet made; an empty one cancels it.
  Draws = 0;
  Canvas.DrawWhenRead(RedBlock);
  Canvas.DrawWhenRead([this] { Canvas.Rectangle(30, 30, 40, 40); });
  EXPECT_EQ(Canvas.Pixel(30, 30), Blue);  // outlined with the pen the drawing found
  EXPECT_EQ(Draws, 0);
  Canvas.DrawWhenRead([this] { Canvas.Rectangle(60, 60, 70, 70); });
  // nullptr drops the queued rectangle, so (60,60) keeps the background.
  Canvas.DrawWhenRead(nullptr);
  EXPECT_EQ(Canvas.Pixel(60, 60), SkyBlue);
}

// Gives every pixel its own colour, so a shifted or scaled copy shows as mismatches.
class CanvasPngTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // A pattern in which every pixel of the copied area differs from its neighbours.
    for (int32_t Y = 0; Y < 100; ++Y) {
      for (int32_t X = 0; X < 200; ++X) {
        Canvas.SetBrushColor(static_cast<TColor>((X * 7919 + Y * 104729) & 0xFFFFFF));
        Canvas.SetPenColor(static_cast<TColor>((X * 7919 + Y * 104729) & 0xFFFFFF));
        // The pen is set too, because a one-pixel rectangle is all outline.
        Canvas.Rectangle(X, Y, X + 1, Y + 1);
      }
    }
  }
  // Holds the test's PNG files.
  TTempDir Dir;
};

TEST_F(CanvasPngTest, CopiesTheRectangleOneToOneAndRepeatsItsLastColumnAndRow) {
  const std::string File = (Dir.Path() / "area.PNG").string();
  // The source is 10 by 6 pixels at (10,20); the output is 11 by 7, so its last column and row
  // repeat the source's last ones.
  Canvas.SaveRectToPng(10, 20, 20, 26, 11, 7, File);
  ExpectPngShowsArea(File, Canvas, 10, 20, 10, 6);
}

TEST_F(CanvasPngTest, PartsOutsideTheSurfaceAreBlack) {
  const std::string File = (Dir.Path() / "corner.PNG").string();
  // The source is (-2,-2) to (3,3), 5 by 5, copied one to one. PNG (2,2) is canvas (0,0) and (4,3)
  // is canvas (2,1), while PNG column 1 and row 0 fall off the surface.
  Canvas.SaveRectToPng(-2, -2, 3, 3, 5, 5, File);
  QImage Png;
  ASSERT_TRUE(Png.load(QString::fromStdString(File)));
  EXPECT_EQ(Png.pixel(0, 0) & 0xFFFFFF, clBlack);
  EXPECT_EQ(Png.pixel(1, 4) & 0xFFFFFF, clBlack);
  EXPECT_EQ(Png.pixel(2, 2) & 0xFFFFFF, Canvas.Pixel(0, 0));
  EXPECT_EQ(Png.pixel(4, 3) & 0xFFFFFF, Canvas.Pixel(2, 1));
}

// The cases are a path under a missing directory, a path that is itself a directory, and an image
// of zero width.
TEST_F(CanvasPngTest, AFileThatCannotBeWrittenRaisesAnInOutError) {
  const struct {
    const char* Name;
    std::string File;
    int32_t Width;
  } Cases[] = {
      {"missing directory", (Dir.Path() / "missing" / "x.PNG").string(), 5},
      {"a directory", Dir.Path().string(), 5},
      {"empty image", (Dir.Path() / "empty.PNG").string(), 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(Canvas.SaveRectToPng(0, 0, 5, 5, C.Width, 5, C.File), EInOutError);
  }
  // The zero-width case must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "empty.PNG"));
}

}  // namespace
