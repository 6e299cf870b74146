// The grid plotter on the window's surface: geometry, frame and grid, trace rows, clamping,
// boxes and circles, and the PNG of the plot area.

#include "displays/u_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "displays/canvas_qt.h"
#include "displays/files_in.h"
#include "displays/gui_app.h"
#include "displays/surface_check.h"
#include "model/form_controls.h"
#include "support/temp_dir.h"

namespace {

// LimitMax caps a value from above and LimitMin raises it from below; an equal value comes back
// unchanged, and INT32_MIN is raised to −160.
TEST(LimitTest, ClampsFromAboveAndBelow) {
  EXPECT_EQ(LimitMax(7, 5), 5);
  EXPECT_EQ(LimitMax(3, 5), 3);
  EXPECT_EQ(LimitMax(5, 5), 5);
  EXPECT_EQ(LimitMin(3, 5), 5);
  EXPECT_EQ(LimitMin(7, 5), 7);
  EXPECT_EQ(LimitMin(INT32_MIN, -160), -160);
}

// The time display's geometry: left 6, top 6, 10 x 50 by 8 x 40 pixels, white grid.
class ScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    // The arguments are left 6, top 6, 10 columns, 8 rows, 50 pixels per column, 40 per row, and
    // the grid colour.
    Scope.Init(Canvas, 6, 6, 10, 8, 50, 40, clWhite);
  }
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};
  TScope Scope;
};

// Worked: width 10·50 = 500, height 8·40 = 320, right 6 + 500 = 506, bottom 6 + 320 = 326 and
// middle (6 + 250, 6 + 160) = (256, 166); Init also leaves the pen one pixel wide.
TEST_F(ScopeTest, InitComputesTheGeometry) {
  EXPECT_EQ(Scope.SC_Form, &Canvas);
  EXPECT_EQ(Scope.SC_Margin, 5);
  EXPECT_EQ(Scope.SC_Width, 500);
  EXPECT_EQ(Scope.SC_Height, 320);
  EXPECT_EQ(Scope.SC_HalfWidth, 250);
  EXPECT_EQ(Scope.SC_HalfHeight, 160);
  EXPECT_EQ(Scope.SC_Right, 506);
  EXPECT_EQ(Scope.SC_Bottom, 326);
  EXPECT_EQ(Scope.SC_MidX, 256.0);
  EXPECT_EQ(Scope.SC_MidY, 166.0);
  EXPECT_EQ(Canvas.PenWidth(), 1);
}

// The frame is the plot area grown by the margin of 5, from (6 − 5, 6 − 5) to (506 + 5, 326 + 5);
// its far edges are exclusive, so 510 and 330 are red while 511 and 331 keep the window's SkyBlue.
TEST_F(ScopeTest, PaintsTheRedFrameTheBlackMarginAndThePlotArea) {
  ExpectPixels(Canvas, {
                           // red frame (1, 1) to (511, 331)
                           {1, 1, clRed},
                           {510, 1, clRed},
                           {1, 330, clRed},
                           {510, 330, clRed},
                           {200, 1, clRed},
                           {200, 330, clRed},
                           {1, 200, clRed},
                           {510, 200, clRed},
                           // the window around it is untouched
                           {0, 0, SkyBlue},
                           {511, 200, SkyBlue},
                           {200, 331, SkyBlue},
                           // black margin
                           {3, 100, clBlack},
                           {508, 100, clBlack},
                           {100, 3, clBlack},
                           {100, 328, clBlack},
                           // black plot area inside the grid
                           {30, 100, clBlack},
                           {480, 300, clBlack},
                       });
}

TEST_F(ScopeTest, DrawsElevenVerticalAndNineHorizontalGridLinesWithAWideMiddleLine) {
  std::set<int32_t> WhiteColumns;
  // Row 100 and column 30 fall between grid lines, so each scan meets only the lines running the
  // other way.
  for (int32_t X = 0; X < 520; ++X) {
    if (Canvas.Pixel(X, 100) == clWhite) WhiteColumns.insert(X);
  }
  // Every 50 pixels from 6 to 506, and the plot area's right border at 505.
  EXPECT_EQ(WhiteColumns, (std::set<int32_t>{6, 56, 106, 156, 206, 256, 306, 356, 406, 456, 505, 506}));

  std::set<int32_t> WhiteRows;
  for (int32_t Y = 0; Y < 340; ++Y) {
    if (Canvas.Pixel(30, Y) == clWhite) WhiteRows.insert(Y);
  }
  // Every 40 pixels from 6 to 326, the middle line two rows wide, the bottom border at 325.
  EXPECT_EQ(WhiteRows, (std::set<int32_t>{6, 46, 86, 126, 166, 167, 206, 246, 286, 325, 326}));
}

// Init runs again on the same canvas with 7 rows: 7 / 2 is 3 in integer arithmetic, so the wide
// line sits on 6 + 3·40 = 126 and 127, and the bottom moves to 6 + 7·40 = 286; the old middle row
// 167 is no longer white, so Init repaints over the earlier grid.
TEST_F(ScopeTest, WithAnOddNumberOfRowsTheWideLineIsTheOneAboveTheMiddle) {
  Scope.Init(Canvas, 6, 6, 10, 7, 50, 40, clWhite);
  std::set<int32_t> WhiteRows;
  for (int32_t Y = 6; Y < 300; ++Y) {
    if (Canvas.Pixel(30, Y) == clWhite) WhiteRows.insert(Y);
  }
  EXPECT_EQ(WhiteRows, (std::set<int32_t>{6, 46, 86, 126, 127, 166, 206, 246, 285, 286}));
}

// A sample s is drawn on row 165 − s after clamping s to −160..160: 40 lands on 125, 1000 on 5 and
// INT32_MIN on 325. Columns 5 to 504 carry it and column 4 does not, and the rows just above and
// below stay clear, so the trace is one pixel thick.
TEST_F(ScopeTest, TraceSamplesLandOnTheirRowsClampedToTheHalfHeight) {
  const struct {
    int32_t Sample;
    int32_t Row;
  } Cases[] = {{0, 165}, {40, 125}, {160, 5}, {1000, 5}, {-1000, 325}, {-161, 325}, {INT32_MIN, 325}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sample);
    // Init before each case repaints the display, so one case's yellow row cannot satisfy the next
    // case's checks.
    Scope.Init(Canvas, 6, 6, 10, 8, 50, 40, clWhite);
    Scope.PlotTrace(TTrace(501, C.Sample), clYellow);
    for (const int32_t X : {5, 6, 100, 300, 504}) EXPECT_EQ(Canvas.Pixel(X, C.Row), clYellow) << X;
    EXPECT_NE(Canvas.Pixel(4, C.Row), clYellow);
    EXPECT_NE(Canvas.Pixel(300, C.Row - 1), clYellow);
    EXPECT_NE(Canvas.Pixel(300, C.Row + 1), clYellow);
  }
}

TEST_F(ScopeTest, ATraceShorterThanTheWidthDrawsTheSamplesItHas) {
  // An empty trace draws nothing; four zero samples reach columns 5 and 7 but not 9, so drawing
  // stops with the samples there are.
  Scope.PlotTrace(TTrace{}, clYellow);
  Scope.PlotTrace(TTrace{0, 0, 0, 0}, clYellow);
  EXPECT_EQ(Canvas.Pixel(5, 165), clYellow);
  EXPECT_EQ(Canvas.Pixel(7, 165), clYellow);
  EXPECT_NE(Canvas.Pixel(9, 165), clYellow);
}

// Which of the four pen-moving methods a case calls.
enum class TMove { MoveTo, LineTo, MoveToXY, LineToXY };

// MoveTo and LineTo measure x from the left edge and y up from the middle line, the XY forms both
// from the centre; the window point is rounded half to even and clamped to 6..506 by 6..326.
// Worked: 6 + 100.5 = 106.5 gives 106, 6 + 101.5 = 107.5 gives 108, and 166 − 0.5 = 165.5 gives
// 166.
TEST_F(ScopeTest, PointsAreRoundedHalvesToEvenAndClampedToThePlotArea) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const struct {
    TMove Op;
    double X;
    double Y;
    TPoint Pen;
  } Cases[] = {
      {TMove::MoveTo, -10, 0, {6, 166}},
      {TMove::MoveTo, 600, 0, {506, 166}},
      {TMove::MoveTo, 100.5, 0, {106, 166}},
      {TMove::MoveTo, 101.5, 0.5, {108, 166}},
      {TMove::MoveTo, 0, 1000, {6, 6}},
      {TMove::MoveTo, 0, -1000, {6, 326}},
      {TMove::LineTo, 0, 1000, {6, 6}},
      {TMove::MoveToXY, 0, 0, {256, 166}},
      {TMove::MoveToXY, -300, 200, {6, 6}},
      {TMove::LineToXY, 1000, -1000, {506, 326}},
      {TMove::MoveToXY, 1e300, -1e300, {506, 326}},
      {TMove::MoveToXY, NaN, NaN, {6, 6}}  // not-a-number counts as window pixel 0,
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(C.Op) << " " << C.X << ", " << C.Y);
    switch (C.Op) {
      case TMove::MoveTo:
        Scope.MoveTo(C.X, C.Y);
        break;
      case TMove::LineTo:
        Scope.LineTo(C.X, C.Y, clYellow);
        break;
      case TMove::MoveToXY:
        Scope.MoveToXY(C.X, C.Y);
        break;
      case TMove::LineToXY:
        Scope.LineToXY(C.X, C.Y, clYellow);
        break;
    }
    // Every case moves the pen to an absolute point, so no case depends on the one before; the
    // line cases also draw, which this test does not check.
    EXPECT_EQ(Canvas.PenPos(), C.Pen);
  }
}

TEST_F(ScopeTest, AnOffScaleLineRunsAlongTheBorder) {
  // The pen starts clamped at (6, 166); the line to (0, 1000) is clamped to (6, 6), so it runs up
  // column 6 instead of leaving the plot.
  Scope.MoveTo(-10, 0);
  Scope.LineTo(0, 1000, clYellow);     // up the left border to the top
  Scope.LineTo(1000, 1000, clYellow);  // along the top border
  ExpectPixels(Canvas, {{6, 166, clYellow},
                        {6, 100, clYellow},
                        {6, 7, clYellow},
                        {100, 6, clYellow},
                        {505, 6, clYellow},
                        {5, 100, clBlack},
                        {100, 5, clBlack}});

  // PlotVectorXY starts at the centre (256, 166); its end 256 + 400 = 656 is clamped to 506, and
  // the line reaches column 505 on row 166 only.
  Scope.PlotVectorXY(400, 0, clYellow);  // from the centre to the right border
  ExpectPixels(Canvas, {{256, 166, clYellow}, {400, 166, clYellow}, {505, 166, clYellow}, {400, 165, clBlack}});
}

TEST_F(ScopeTest, BoxesAreNotClamped) {
  // The XY box is centred on (256 + x, 166 − y) and the other on (6 + x, 166 − y); the outline
  // spans centre − h to centre + h − 1 with a black inside, and boxes past the plot area or the
  // frame are drawn where they fall, as at column 556 and around (606, 156), where 608 keeps
  // SkyBlue.
  Scope.PlotBoxXY(0, 0, 3, clYellow);    // (253, 163) to (259, 169)
  Scope.PlotBoxXY(300, 0, 3, clYellow);  // around column 556, beyond the frame
  Scope.PlotBox(600, 10, 2, clYellow);   // around (606, 156)
  Scope.PlotBox(-20, 0, 2, clYellow);    // off the window
  ExpectPixels(Canvas, {{253, 163, clYellow},
                        {258, 163, clYellow},
                        {253, 168, clYellow},
                        {258, 168, clYellow},
                        {255, 165, clBlack},  // filled with the brush
                        {259, 166, clWhite},  // the wide middle line beside it
                        {553, 166, clYellow},
                        {558, 166, clYellow},
                        {556, 166, clBlack},
                        {604, 156, clYellow},
                        {607, 155, clYellow},
                        {608, 156, SkyBlue}});
}

TEST_F(ScopeTest, PlotCircleIsCentredOnTheBottomEdgeAndClampedOntoTheBorder) {
  // Its 36-degree point is 10·cos 36° ≈ 8.1 right and 10·sin 36° ≈ 5.9 up from (6, 326), rounded
  // to (14, 320).
  Scope.PlotCircle(0, 0, 10, clYellow);         // centre (6, 326), the bottom-left corner
  ExpectPixels(Canvas, {{16, 326, clYellow},    // angle 0
                        {14, 320, clYellow},    // 36 degrees: (6 + 8, 326 - 6)
                        {6, 316, clYellow},     // 90 degrees
                        {6, 320, clYellow},     // the left half runs up the left border
                        {10, 326, clYellow}});  // the lower right quarter along the bottom border
  // Points that would fall left of column 6 or below row 326 are moved onto those borders, so no
  // yellow appears in the margin beyond them.
  EXPECT_TRUE(PixelsOfColor(Canvas, 0, 300, 6, 340, clYellow).empty());
  EXPECT_TRUE(PixelsOfColor(Canvas, 0, 327, 40, 340, clYellow).empty());
}

TEST_F(ScopeTest, PlotCircleXYIsCentredOnTheMiddle) {
  // The XY form puts (10, 20) at (256 + 10, 166 − 20); the four points at distance 20 are lit and
  // the centre stays black, so the circle is an outline.
  Scope.PlotCircleXY(10, 20, 20, clYellow);  // centre (266, 146)
  ExpectPixels(
      Canvas,
      {{286, 146, clYellow}, {266, 126, clYellow}, {246, 146, clYellow}, {266, 166, clYellow}, {266, 146, clBlack}});
}

TEST_F(ScopeTest, WriteTextPutsWhiteTextAtTheRoundedWindowPoint) {
  // 100.5 rounds half to even to 100 and 200.4 to 200; the text's black box starts at that window
  // point, with bright text inside it and none above or left of it.
  Scope.WriteText(100.5, 200.4, "26-01-01_00:00:00~  0");
  EXPECT_EQ(Canvas.Pixel(100, 200), clBlack);  // the text box starts at (100, 200)
  EXPECT_TRUE(HasBrightPixel(Canvas, 100, 200, 250, 217));
  EXPECT_FALSE(HasBrightPixel(Canvas, 60, 170, 99, 199));
}

TEST_F(ScopeTest, SaveImageToFileWritesThePlotAreaWithItsMargin) {
  TTempDir Dir;
  // A trace at 40 gives the picture content on row 125; the file name gets .PNG added, and the
  // picture shows the frame's area from (1, 1), 510 by 330 pixels.
  Scope.PlotTrace(TTrace(501, 40), clYellow);
  Scope.SaveImageToFile((Dir.Path() / "x").string());
  EXPECT_EQ(FilesIn(Dir.Path()), std::vector<std::string>{"x.PNG"});
  ExpectPngShowsArea((Dir.Path() / "x.PNG").string(), Canvas, 1, 1, 510, 330);
}

TEST(ScopeBeforeInitTest, DrawsAndSavesNothing) {
  // With no Init there is no canvas: the trace, the line and the save do nothing, and no file is
  // written.
  TTempDir Dir;
  TScope Scope;
  Scope.PlotTrace(TTrace(501, 0), clRed);
  Scope.LineTo(10, 10, clRed);
  Scope.SaveImageToFile((Dir.Path() / "x").string());
  EXPECT_TRUE(FilesIn(Dir.Path()).empty());
}

}  // namespace
