// What position processing draws on the compass: the current position (cyan in the first half
// swing, white in the second), the erasing of the previous point without persistence, the
// calibration view's four squares and the blips of the centre pass and the farthest point.
// Compass point (x, y) is window pixel (678 + x, 167 - y); a position point of size 1 covers
// the 2 by 2 pixels from (678 + x - 1, 167 - y - 1); a blip of half-side 3 the 6 by 6 pixels
// from (678 + x - 3, 167 - y - 3).

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "console/position_rig.h"

namespace {

struct TPixel {
  int32_t X, Y;
  TColor Color;
};

void ExpectPixels(TQtCanvas& Canvas, const std::vector<TPixel>& Pixels) {
  for (const TPixel& P : Pixels) {
    EXPECT_EQ(Canvas.Pixel(P.X, P.Y), P.Color) << "pixel (" << P.X << ", " << P.Y << ")";
  }
}

// The 2 by 2 pixels of a position point at compass (X, Y).
std::vector<TPixel> PointAt(int32_t X, int32_t Y, TColor Color) {
  const int32_t WX = 678 + X;
  const int32_t WY = 167 - Y;
  return {{WX - 1, WY - 1, Color}, {WX, WY - 1, Color}, {WX - 1, WY, Color}, {WX, WY, Color}};
}

// The 6 by 6 pixels of a blip at compass (X, Y).
std::vector<TPixel> BlipAt(int32_t X, int32_t Y, TColor Color) {
  std::vector<TPixel> Pixels;
  for (int32_t DY = -3; DY < 3; ++DY) {
    for (int32_t DX = -3; DX < 3; ++DX) Pixels.push_back({678 + X + DX, 167 - Y + DY, Color});
  }
  return Pixels;
}

struct TPointCase {
  const char* Name;
  const char* Scale;
  bool Enlarge;
  bool HalfSwing;
  int32_t X, Y;  // the compass point of NS 0.03125, EW 0.0625
  TColor Color;
};

TEST(PositionCompassTest, ThePositionIsPlottedScaledCyanInTheFirstAndWhiteInTheSecondHalfSwing) {
  const TPointCase Cases[] = {
      {"first half", "320", false, true, 20, 10, clAqua},
      {"second half", "320", false, false, 20, 10, clWhite},
      {"enlarged four times", "320", true, true, 80, 40, clAqua},
      {"scale 100: 3.125 rounds to 3, 6.25 to 6", "100", false, false, 6, 3, clWhite},
      {"scale 16: 0.5 rounds to even 0, 1", "16", false, true, 1, 0, clAqua},
  };
  for (const TPointCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.F.TbxCompassScale.Text = C.Scale;
    R.P.Enlarge = C.Enlarge;
    R.Feed({.NS = 0.03125, .EW = 0.0625, .HalfSwing = C.HalfSwing});
    ExpectPixels(R.Canvas, PointAt(C.X, C.Y, C.Color));
    // Just outside the point the compass is as it was.
    ExpectPixels(R.Canvas, {{678 + C.X + 1, 167 - C.Y + 1, clBlack}, {678 + C.X - 2, 167 - C.Y - 2, clBlack}});
  }
}

TEST(PositionCompassTest, WithoutPersistenceEachReportErasesThePreviousPointAndRestoresTheGrid) {
  for (const bool Persistence : {false, true}) {
    SCOPED_TRACE(Persistence ? "persistence on" : "persistence off");
    TPositionRig R;
    R.P.Persistence = Persistence;
    R.Feed({.NS = 0.1, .EW = 0.0});  // compass (0, 32): on the 32 ring and the north line
    R.Feed({.NS = 0.03125, .EW = 0.0625, .HalfSwing = false});
    R.Feed({.NS = -0.03125, .EW = -0.0625, .HalfSwing = false});

    if (Persistence) {
      ExpectPixels(R.Canvas, PointAt(0, 32, clAqua));
      ExpectPixels(R.Canvas, PointAt(20, 10, clWhite));
    } else {
      // The ring and the radial line are back; off them the compass is black again.
      ExpectPixels(R.Canvas,
                   {{678, 135, DarkGreen}, {677, 135, DarkGreen}, {677, 134, clBlack}, {678, 134, DarkGreen}});
      ExpectPixels(R.Canvas, PointAt(20, 10, clBlack));
    }
    ExpectPixels(R.Canvas, PointAt(-20, -10, clWhite));
  }
}

struct TCalibrationCase {
  const char* Name;
  uint16_t North, South, East, West;
  bool Enlarge;
  std::vector<TPixel> Squares;  // the centre pixel of each square
};

TEST(PositionCompassTest, TheCalibrationViewShowsTheFourReadingsAgainstTheirTarget) {
  const TCalibrationCase Cases[] = {
      // North (0, 20) green under south (0, 20) cyan, east (0, 0) yellow, west (-10, 0) red.
      {"not enlarged", 710, 690, 700, 705, false, {{678, 147, clAqua}, {678, 167, clYellow}, {668, 167, clRed}}},
      // North (0, 20), south (0, 30), east (30, 0), west (40, 0).
      {"enlarged",
       702,
       697,
       703,
       696,
       true,
       {{678, 147, clLime}, {678, 137, clAqua}, {708, 167, clYellow}, {718, 167, clRed}}},
      {"all at the target", 700, 700, 700, 700, false, {{678, 167, clRed}}},
  };
  for (const TCalibrationCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.P.CalibratePMS = true;
    R.P.Enlarge = C.Enlarge;
    R.FeedSensors(C.North, C.South, C.East, C.West);
    ExpectPixels(R.Canvas, C.Squares);
    for (const TPixel& S : C.Squares) {
      // A filled square of half-side 3: its corners, in the square's own colour
      const TColor Colour = R.Canvas.Pixel(S.X, S.Y);
      ExpectPixels(R.Canvas, {{S.X - 3, S.Y - 3, Colour}, {S.X + 2, S.Y + 2, Colour}});
    }
  }
}

TEST(PositionCompassTest, TheCalibrationViewClearsTheCompassFirstWithoutPersistence) {
  for (const bool Persistence : {false, true}) {
    SCOPED_TRACE(Persistence ? "persistence on" : "persistence off");
    TPositionRig R;
    R.P.Persistence = Persistence;
    R.Feed({.NS = 0.03125, .EW = 0.0625});
    R.P.CalibratePMS = true;
    R.FeedSensors(700, 700, 700, 700);
    ExpectPixels(R.Canvas, PointAt(20, 10, Persistence ? clAqua : clBlack));
    ExpectPixels(R.Canvas, {{678, 167, clRed}});
  }
}

struct TBlipCase {
  const char* Name;
  bool CenterPass, Farthest, AveragedFarthest;
  std::vector<TPixel> Pixels;
};

// A first-half centre pass at the centre whose centre values show (NS 0.03125, EW 0.0625),
// compass (20, 10); the bob goes out to (0.25, 0.125) and turns at (0.1875, 0.125), compass
// (40, 60); the averaged farthest point is a tenth of that, compass (4, 6), at 56.3 degrees: the
// angle marker circles compass (89, 133) and starts at window (771, 34). At the next centre pass
// the averaged centre-pass position, (2, 1) on the compass, turned by -56.3 degrees, gives the
// red point at compass (2, -1).
TEST(PositionCompassTest, CentrePassAndFarthestPointBlipsFollowTheirCheckBoxes) {
  const TBlipCase Cases[] = {
      {"all blips",
       true,
       true,
       true,
       {{698, 157, clLime}, {718, 107, clRed}, {682, 161, clAqua}, {771, 34, clRed}, {680, 168, clRed}}},
      {"no blips",
       false,
       false,
       false,
       {{698, 157, clBlack}, {718, 107, clAqua}, {682, 162, clBlack}, {771, 34, clRed}, {680, 168, clRed}}},
  };
  for (const TBlipCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.F.CbxShowCenterPassBlip.SetChecked(C.CenterPass);
    R.F.CbxShowFarestBlip.SetChecked(C.Farthest);
    R.F.CbxShowAveragedFarestBlip.SetChecked(C.AveragedFarthest);
    R.Feed({.SeenCenter = true, .CenterNS = 0.03125, .CenterEW = 0.0625});
    R.Feed({.NS = 0.25, .EW = 0.125});
    R.Feed({.NS = 0.1875, .EW = 0.125});
    R.Feed({.NS = -0.25, .EW = -0.125, .HalfSwing = false, .SeenCenter = true});
    R.Feed({.NS = -0.5, .EW = -0.5, .HalfSwing = false});
    R.Feed({.NS = -0.5, .EW = 0.5, .SeenCenter = true, .CenterNS = 0.0, .CenterEW = 0.0});
    ExpectPixels(R.Canvas, C.Pixels);
  }
}

struct TCentreBlipCase {
  const char* Name;
  bool AutoZero;
  int32_t X, Y;            // the blip on the compass
  int32_t OtherX, OtherY;  // where it would be, were the correction applied the other way
};

// A first-half centre pass whose sensors read NS 0.1, EW 0.2 and whose centre values show NS
// 0.125, EW 0.0625, compass (20, 40). With the averaging factor 0.5 this first pass sets the
// zero correction to half its reading, NS 0.05, EW 0.1; applied, it moves the centre-pass
// position to NS 0.075, EW -0.0375, compass (-12, 24).
TEST(PositionCompassTest, TheCentrePassBlipShowsTheCorrectedCentrePassPositionWithAutoZero) {
  const TCentreBlipCase Cases[] = {
      {"auto zero off", false, 20, 40, -12, 24},
      {"auto zero on", true, -12, 24, 20, 40},
  };
  for (const TCentreBlipCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.P.AutoZeroPositionData = C.AutoZero;
    R.F.TbxPMSZeroAverageFactor.Text = "0.5";
    R.F.CbxShowCenterPassBlip.SetChecked(true);
    R.Feed({.NS = 0.1, .EW = 0.2, .SeenCenter = true, .CenterNS = 0.125, .CenterEW = 0.0625});
    ASSERT_DOUBLE_EQ(R.Position.AvZeroCorrectionNS, 0.05);
    ASSERT_DOUBLE_EQ(R.Position.AvZeroCorrectionEW, 0.1);

    ExpectPixels(R.Canvas, BlipAt(C.X, C.Y, clLime));
    // Just outside the blip, and where it would be otherwise, nothing is green.
    for (const auto& [X, Y] : {std::pair{678 + C.X - 4, 167 - C.Y - 4}, std::pair{678 + C.X + 3, 167 - C.Y + 3},
                               std::pair{678 + C.OtherX, 167 - C.OtherY}}) {
      EXPECT_NE(R.Canvas.Pixel(X, Y), clLime) << "pixel (" << X << ", " << Y << ")";
    }
  }
}

}  // namespace
