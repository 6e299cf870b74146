// The compass on the window's surface: square, rings and radial lines, angle markers, blips,
// the time stamp, rotation and the PNG of the square.

#include "displays/u_compass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "displays/canvas_qt.h"
#include "displays/files_in.h"
#include "displays/gui_app.h"
#include "displays/surface_check.h"
#include "model/form_controls.h"
#include "support/temp_dir.h"

namespace {

// Every test gets its own canvas the size of the main window's client area, filled with SkyBlue,
// so any pixel the compass leaves alone still reads SkyBlue.
class CompassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiApplication();
    // Init is given the canvas and the square's left, top and side; the tests read the result as a
    // 330-pixel square at (513, 2) with its centre at (513 + 165, 2 + 165) = (678, 167).
    Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  }
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};
  TCompass Compass;
};

// The border covers columns 513 to 842 and rows 2 to 331, and the pixels one further out on every
// side stay SkyBlue, so the square's far edges are exclusive.
TEST_F(CompassTest, InitPutsTheCentreAt678And167InsideAWhiteBorderedBlackSquare) {
  EXPECT_EQ(Compass.C_Form, &Canvas);
  EXPECT_EQ(Compass.C_Center_X, 678);
  EXPECT_EQ(Compass.C_Center_Y, 167);
  ExpectPixels(Canvas, {
                           // border from (513, 2) to (843, 332)
                           {513, 2, clWhite},
                           {842, 2, clWhite},
                           {513, 331, clWhite},
                           {842, 331, clWhite},
                           {600, 2, clWhite},
                           {600, 331, clWhite},
                           {513, 100, clWhite},
                           {842, 100, clWhite},
                           {512, 100, SkyBlue},
                           {843, 100, SkyBlue},
                           {600, 1, SkyBlue},
                           {600, 332, SkyBlue},
                           // black corners outside the rings, black centre
                           {520, 320, clBlack},
                           {835, 320, clBlack},
                           {678, 167, clBlack},
                       });
}

// Each point is (678 + r·cos 18°, 167 − r·sin 18°): for r = 128 that is (678 + 121.7, 167 − 39.6),
// rounded to (800, 127); y is subtracted, so angles turn counterclockwise on the screen. The black
// points lie between rings 32 and 64 and between 128 and 160.
TEST_F(CompassTest, RingsOfRadius4To128AreDarkGreenAnd160White) {
  // Each ring's corner at 18 degrees (the fifth of its 100 segments), and the black between.
  ExpectPixels(Canvas, {{682, 166, DarkGreen},
                        {708, 157, DarkGreen},
                        {739, 147, DarkGreen},
                        {769, 137, DarkGreen},
                        {800, 127, DarkGreen},
                        {830, 118, clWhite},
                        {724, 152, clBlack},
                        {821, 121, clBlack}});
}

// The four points sit at radius 160 at 0, 90, 180 and 270 degrees, where radial lines end; they
// must read white, so the ring's colour shows there, not the lines' green.
TEST_F(CompassTest, TheOuterRingStaysWhiteWhereTheRadialLinesMeetIt) {
  ExpectPixels(Canvas, {{838, 167, clWhite}, {678, 7, clWhite}, {518, 167, clWhite}, {678, 327, clWhite}});
}

// (770, 129) is (678 + 100·cos 22.5°, 167 − 100·sin 22.5°) ≈ (678 + 92, 167 − 38); (686, 175) is
// about radius 11 at 315 degrees, inside the 32 ring, where no spoke leaves it black.
TEST_F(CompassTest, RadialLinesRunEvery22AndAHalfDegreesWithShortSpokesInside) {
  ExpectPixels(Canvas, {{770, 129, DarkGreen},  // 22.5 degrees, radius about 100
                        {800, 167, DarkGreen},  // 0 degrees
                        {678, 60, DarkGreen},   // 90 degrees
                        {690, 167, DarkGreen},  // spoke at 0 degrees, between the 4 and 32 rings
                        {678, 155, DarkGreen},  // spoke at 90 degrees
                        {686, 175, clBlack}});  // 315 degrees has no spoke
}

// At radius 160 and 45 degrees, 160·0.707 ≈ 113 gives (678 + 113, 167 − 113) = (791, 54).
TEST_F(CompassTest, AngleMarkersAreSmallCirclesOnTheOuterRing) {
  const struct {
    double Degrees;
    int32_t X;
    int32_t Y;
  } Cases[] = {{0, 838, 167}, {45, 791, 54}, {90, 678, 7}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Degrees);
    // The markers go onto one canvas in turn, far enough apart that each case's checks see only
    // its own marker.
    Compass.PlotAngleMarker(C.Degrees, clYellow);
    ExpectPixels(
        Canvas,
        {{C.X + 4, C.Y, clYellow}, {C.X, C.Y - 4, clYellow}, {C.X - 4, C.Y, clYellow}, {C.X, C.Y + 4, clYellow}});
    // Yellow at distance 4 on all four sides but none in the square around the centre means an
    // outline of radius 4, not a filled disc.
    EXPECT_TRUE(PixelsOfColor(Canvas, C.X - 2, C.Y - 2, C.X + 3, C.Y + 3, clYellow).empty()) << "inside";
  }
}

// A compass point (x, y) lands at window (678 + x, 167 − y); a half-side h outlines the square
// from centre − h up to but not including centre + h, so (10, 20, 3) lights columns 685 to 690
// while 691 and the inside (688, 147) stay black.
TEST_F(CompassTest, PointsAndBoxesAreSquaresAroundTheCompassPoint) {
  Compass.PlotPoint(10, 20, 3, clYellow);  // (685, 144) to (691, 150)
  // Without a size the half-side is 2: the outline runs from 676 to 679 across and 265 to 268
  // down, and 680 stays black.
  Compass.PlotPoint(0, -100, clRed);       // half-side 2 around (678, 267)
  // Besides its outline from column 673 to 682, the box draws both diagonals through (678, 217),
  // on which (680, 219) and (676, 219) lie, while (679, 214) lies on neither.
  Compass.PlotBox(0, -50, 5, clYellow);    // around (678, 217), with diagonals
  ExpectPixels(Canvas, {
                           {685, 144, clYellow}, {690, 144, clYellow}, {685, 149, clYellow}, {690, 149, clYellow},
                           {687, 144, clYellow}, {688, 147, clBlack},  {691, 147, clBlack},  {688, 150, clBlack},
                           {684, 147, clBlack},  {688, 143, clBlack},  {676, 265, clRed},    {679, 268, clRed},
                           {680, 267, clBlack},  {678, 217, clYellow}, {680, 219, clYellow}, {676, 219, clYellow},
                           {673, 215, clYellow}, {682, 215, clYellow}, {679, 214, clBlack},
                       });
}

TEST_F(CompassTest, FilledBoxFillsItsSquareInThePenColour) {
  Compass.PlotFilledBox(10, 20, 3, clYellow);
  // Half-side 3 fills 6 × 6 = 36 pixels, and the wide window and the exact square both count 36,
  // so nothing spills past the square.
  EXPECT_EQ(PixelsOfColor(Canvas, 680, 140, 696, 156, clYellow).size(), 36u);
  EXPECT_EQ(PixelsOfColor(Canvas, 685, 144, 691, 150, clYellow).size(), 36u);

  Compass.PlotFilledBox(-60, 0, 0, clYellow);   // a degenerate square
  Compass.PlotFilledBox(-40, 0, -1, clYellow);  // nothing
  // The boxes at x −60 and −40 would sit at columns 618 and 638, inside the checked window, so
  // half-sides 0 and −1 leave no yellow at all.
  EXPECT_TRUE(PixelsOfColor(Canvas, 610, 160, 645, 175, clYellow).empty());
}

TEST_F(CompassTest, VectorTipRunsFromTheCentreAndAPixelLineSetsNothing) {
  // The angle is in radians: 50·cos 0.3 ≈ 47.8 and 50·sin 0.3 ≈ 14.8 give the end, and the line
  // stops one pixel short of it, at (725, 152).
  Compass.DrawVectorTip(0.3, 50, clYellow);  // to (678 + 48, 167 - 15)
  // Compass (20, −30) is window (698, 197), which the checks below require to stay black.
  Compass.PlotPixel(20, -30, clRed);
  ExpectPixels(
      Canvas,
      {{678, 167, clYellow}, {694, 162, clYellow}, {725, 152, clYellow}, {726, 152, clBlack}, {698, 197, clBlack}});
}

TEST_F(CompassTest, TextLowerLeftWritesAtTheTopLeftCornerOverWhatIsThere) {
  // The red box shows that the text's background covers what was drawn before it; (−158, 157) maps
  // to (678 − 158, 167 − 157).
  Compass.PlotFilledBox(-158, 157, 3, clRed);  // around window pixel (520, 10)
  Compass.TextLowerLeft("26-01-01_00:00:00~  0");
  EXPECT_EQ(Canvas.Pixel(515, 4), clBlack);
  EXPECT_TRUE(PixelsOfColor(Canvas, 515, 4, 530, 20, clRed).empty());
  EXPECT_TRUE(HasBrightPixel(Canvas, 515, 4, 680, 21));
  // The text starts inside the border: column 513 and row 2 keep their white, while column 514 and
  // row 3 are the text's black background.
  ExpectPixels(Canvas, {{513, 10, clWhite}, {514, 10, clBlack}, {600, 2, clWhite}, {600, 3, clBlack}});
}

TEST_F(CompassTest, RedrawRestoresTheGridOverAnErasedBlip) {
  // Compass (32, 0) is window (710, 167), on the 32 ring at 0 degrees; the black box wipes the
  // ring's green there until Redraw paints the grid again.
  Compass.PlotFilledBox(32, 0, 2, clRed);    // on the 32 ring
  Compass.PlotFilledBox(32, 0, 2, clBlack);  // erased, taking the ring with it
  EXPECT_EQ(Canvas.Pixel(710, 167), clBlack);
  Compass.Redraw();
  EXPECT_EQ(Canvas.Pixel(710, 167), DarkGreen);
}

TEST_F(CompassTest, SaveImageToFileWritesTheSquare) {
  TTempDir Dir;
  Compass.PlotFilledBox(40, 40, 4, clYellow);
  // The name is given without an extension and the file appears as c.PNG, its picture matching the
  // canvas's 330-pixel square at (513, 2).
  Compass.SaveImageToFile((Dir.Path() / "c").string());
  EXPECT_EQ(FilesIn(Dir.Path()), std::vector<std::string>{"c.PNG"});
  ExpectPngShowsArea((Dir.Path() / "c.PNG").string(), Canvas, 513, 2, 330, 330);
}

// With no Init the compass has no canvas, so drawing, text and saving have nowhere to go; the test
// checks that no file is written.
TEST(CompassBeforeInitTest, DrawsAndSavesNothing) {
  TTempDir Dir;
  TCompass Compass;
  Compass.PlotFilledBox(0, 0, 3, clRed);
  Compass.TextLowerLeft("x");
  Compass.SaveImageToFile((Dir.Path() / "c").string());
  EXPECT_TRUE(FilesIn(Dir.Path()).empty());
}

// Rotate turns (X, Y) counterclockwise by Angle radians, XR = X·cos − Y·sin and YR = X·sin +
// Y·cos, so (3, 4) by −π/2 gives (0 + 4, −3 + 0) = (4, −3).
TEST(RotateTest, TurnsCounterClockwise) {
  const double Pi = std::numbers::pi;
  const struct {
    double X, Y, Angle, XR, YR;
  } Cases[] = {
      {1, 0, Pi / 2, 0, 1},   {0, 1, Pi / 2, -1, 0}, {1, 1, Pi, -1, -1}, {2, 0, Pi / 6, std::sqrt(3.0), 1},
      {3, 4, -Pi / 2, 4, -3}, {5, -7, 0, 5, -7},
  };
  for (const auto& C : Cases) {
    double XR = 0;
    double YR = 0;
    Rotate(C.X, C.Y, C.Angle, XR, YR);
    EXPECT_NEAR(XR, C.XR, 1e-12) << C.X << "," << C.Y << " by " << C.Angle;
    EXPECT_NEAR(YR, C.YR, 1e-12) << C.X << "," << C.Y << " by " << C.Angle;
  }
}

}  // namespace
