// Position processing swing by swing: the normalised position, the zero correction, the farthest
// point and the precession angle, the ellipse, the plotting scale and the data-log records.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "console/position_rig.h"

namespace {

class PositionSwingTest : public ::testing::Test, public TPositionRig {};

struct TSensorCase {
  uint16_t North, South, East, West;
  double PosNS, PosEW;
  const char* TextNS;
  const char* TextEW;
};

TEST_F(PositionSwingTest, OppositeSensorsGiveTheNormalisedPositionNorthAndEastPositive) {
  const TSensorCase Cases[] = {
      {600, 200, 200, 600, 0.5, -0.5, "0.500", "-0.500"},
      {0, 0, 0, 0, 0.0, 0.0, "0.000", "0.000"},  // no division by a zero sum
      {65535, 0, 0, 65535, 1.0, -1.0, "1.000", "-1.000"},
      {700, 700, 1, 0, 0.0, 1.0, "0.000", "1.000"},
      {250, 750, 0, 0, -0.5, 0.0, "-0.500", "0.000"},
  };
  for (const TSensorCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.North << " " << C.South << " " << C.East << " " << C.West);
    FeedSensors(C.North, C.South, C.East, C.West);
    EXPECT_EQ(Position.PosNS, C.PosNS);
    EXPECT_EQ(Position.PosEW, C.PosEW);
    EXPECT_EQ(F.TbxPosNS.Text, C.TextNS);
    EXPECT_EQ(F.TbxPosEW.Text, C.TextEW);
  }
  EXPECT_EQ(F.TbxTargetGainCalibration.Text, " 700");
}

// A swing opened by a first-half centre pass at NS 0.1 (EW -0.1), then positions 0.2, 0.4 and
// -0.2 (EW the negatives) and the closing first-half centre pass at the centre, whose centre
// values also show the centre.
struct TZeroCase {
  const char* Name;
  bool AutoZero;
  const char* Factor;
  double Factor_;      // the factor read from the field
  const char* ZeroNS;  // TbxAutoZeroNS after the closing pass
  const char* ZeroEW;
  const char* MidPosNS;    // TbxPosNS at the position 0.4, within the swing
  const char* ClosePosNS;  // TbxPosNS at the closing pass
  double CenterPosNS;      // the closing pass's centre position
};

TEST_F(PositionSwingTest, TheZeroCorrectionFollowsTheMeanPositionOfEachFullSwing) {
  // Opening pass: the mean is its own position 0.1, so the correction becomes f x 0.1. The
  // swing then holds 0.2, 0.4, -0.2 and the closing 0.0: mean 0.1 again.
  const TZeroCase Cases[] = {
      {"factor 0.5, applied", true, "0.5", 0.5, " 0.07500", "-0.07500", "0.350", "-0.075", -0.075},
      {"factor 0.5, computed but not applied", false, "0.5", 0.5, " 0.07500", "-0.07500", "0.400", "0.000", 0.0},
      {"factor 0.1", true, "0.1", 0.1, " 0.01900", "-0.01900", "0.390", "-0.019", -0.019},
      {"factor not a number freezes the correction", true, "abc", 0.0, " 0.00000", " 0.00000", "0.400", "0.000", 0.0},
  };
  for (const TZeroCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.P.AutoZeroPositionData = C.AutoZero;
    R.F.TbxPMSZeroAverageFactor.Text = C.Factor;
    R.Feed({.NS = 0.1, .EW = -0.1, .SeenCenter = true});
    EXPECT_EQ(R.Position.Points, 0u);
    R.Feed({.NS = 0.2, .EW = -0.2});
    R.Feed({.NS = 0.4, .EW = -0.4, .HalfSwing = false});
    EXPECT_EQ(R.F.TbxPosNS.Text, C.MidPosNS);
    R.Feed({.NS = -0.2, .EW = 0.2, .HalfSwing = false});
    EXPECT_EQ(R.Position.Points, 3u);
    R.Feed({.NS = 0.0, .EW = 0.0, .SeenCenter = true});

    EXPECT_EQ(R.P.PMSZeroAverageFactor, C.Factor_);
    EXPECT_EQ(R.F.TbxAutoZeroNS.Text, C.ZeroNS);
    EXPECT_EQ(R.F.TbxAutoZeroEW.Text, C.ZeroEW);
    EXPECT_EQ(R.F.TbxPosNS.Text, C.ClosePosNS);
    EXPECT_NEAR(R.Position.CenterPosNS, C.CenterPosNS, 1e-15);
    EXPECT_NEAR(R.Position.CenterPosEW, -C.CenterPosNS, 1e-15);
    EXPECT_EQ(R.Position.Points, 0u);
    EXPECT_EQ(R.Position.SumPosNS, 0.0);
    EXPECT_EQ(R.Position.SumPosEW, 0.0);
  }
}

// The weight is read from its field only when the field's text changes: a value the parameter
// set gets otherwise ("Change Parms", a parameter file) holds until the operator edits the field,
// and the edit takes effect at the next centre pass without "Change Parms".
TEST_F(PositionSwingTest, TheZeroCorrectionWeightIsReadFromItsFieldOnlyWhenTheFieldChanges) {
  // Each swing: an opening pass at NS 0.1, then the closing pass; the mean of the closed swing is
  // 0.1, so the correction moves by the weight times its distance to 0.1.
  auto Swing = [this] {
    Feed({.NS = 0.1, .SeenCenter = true});
    Feed({.NS = 0.1, .HalfSwing = false});
  };
  Swing();
  EXPECT_EQ(P.PMSZeroAverageFactor, 0.1);
  EXPECT_DOUBLE_EQ(Position.AvZeroCorrectionNS, 0.01);

  P.PMSZeroAverageFactor = 0.5;  // the text still says "0.1"
  Swing();
  EXPECT_EQ(P.PMSZeroAverageFactor, 0.5);
  EXPECT_DOUBLE_EQ(Position.AvZeroCorrectionNS, 0.055);

  F.TbxPMSZeroAverageFactor.Text = "1";
  Feed({.NS = 0.1, .HalfSwing = false});
  EXPECT_EQ(P.PMSZeroAverageFactor, 1.0);
  EXPECT_DOUBLE_EQ(Position.AvZeroCorrectionNS, 0.055);  // no centre pass yet
  Swing();
  EXPECT_DOUBLE_EQ(Position.AvZeroCorrectionNS, 0.1);
  EXPECT_EQ(F.TbxAutoZeroNS.Text, " 0.10000");
}

// The bob swings north-south only, 0.4 sin(phase) about the centre, 40 reports a swing evenly
// spaced in phase over the period of 40000 ticks: the counter runs 0..19000 in the first half
// swing and 1000..20000 in the second, on top of the first half's last 19000. The sensors' zero
// is off: they show the centre at NS 0.1, EW -0.05. With Auto Zero on and the factor 0.5 the
// correction starts at half the opening pass's reading (the centre, so half the zero) and moves
// half way to the zero at every first-half pass after a whole swing, whose mean is the zero:
// after n swings it is the zero times 1 - 0.5^(n+1).
TEST_F(PositionSwingTest, QuadratureGetsTheCorrectedNorthSouthPositionAsXAndEastWestAsY) {
  P.AutoZeroPositionData = true;
  F.TbxPMSZeroAverageFactor.Text = "0.5";
  constexpr double A = 0.4;
  constexpr int ZeroNS = 1600;  // in 1/16000
  constexpr int ZeroEW = -800;
  auto Report = [](int K) {
    // On the sensors' grid; the rounding keeps the swing's symmetry about its quarter points.
    const int Swing = static_cast<int>(std::nearbyint(A * 16000 * std::sin(2 * std::numbers::pi * K / 40)));
    const bool FirstHalf = K % 40 < 20;
    return TPmsReport{.NS = (ZeroNS + Swing) / 16000.0,
                      .EW = ZeroEW / 16000.0,
                      .HalfSwing = FirstHalf,
                      .SeenCenter = K % 20 == 0,
                      .Counter = static_cast<uint16_t>((FirstHalf ? K % 40 : K - 19) * 1000)};
  };
  auto Correction = [](int Zero, int Swings) { return Zero / 16000.0 * (1 - std::ldexp(1.0, -(Swings + 1))); };

  // The opening pass is a swing of its own single report, at the centre: the zero less the
  // correction, NS 0.1 - 0.05 and EW -0.05 + 0.025.
  Feed(Report(0));
  ASSERT_DOUBLE_EQ(Position.AvZeroCorrectionNS, 0.05);
  EXPECT_NEAR(Image.QAmplitudeX, 0.05, 1e-15);
  EXPECT_NEAR(Image.QAngleX, 0.0, 1e-15);
  EXPECT_NEAR(Image.QAmplitudeY, 0.025, 1e-15);
  EXPECT_NEAR(Image.QAngleY, std::numbers::pi, 1e-15);

  for (int Swings = 1; Swings <= 3; ++Swings) {
    SCOPED_TRACE(testing::Message() << "swing " << Swings);
    for (int K = 1; K <= 40; ++K) Feed(Report(K));
    ASSERT_DOUBLE_EQ(Position.AvZeroCorrectionNS, Correction(ZeroNS, Swings));
    ASSERT_DOUBLE_EQ(Position.AvZeroCorrectionEW, Correction(ZeroEW, Swings));

    // North-south: the swing's first Fourier component, half its amplitude, in phase with the
    // sine; east-west: nothing.
    EXPECT_NEAR(Image.QAmplitudeX, A / 2, 1e-4);
    EXPECT_NEAR(Image.QAngleX, std::numbers::pi / 2, 0.01);
    EXPECT_NEAR(Image.QAmplitudeY, 0.0, 1e-3);
    // The constant part cancels over the whole swing except at the closing pass, whose position
    // is already corrected with the new correction: it leaves the step of the correction,
    // shared over the 40 reports, in the cosine part.
    const double StepNS = Correction(ZeroNS, Swings) - Correction(ZeroNS, Swings - 1);
    const double StepEW = Correction(ZeroEW, Swings) - Correction(ZeroEW, Swings - 1);
    EXPECT_NEAR(Image.QAmplitudeX * std::cos(Image.QAngleX), -StepNS / 40, 1e-12);
    EXPECT_NEAR(Image.QAmplitudeY * std::cos(Image.QAngleY), -StepEW / 40, 1e-12);
    EXPECT_NEAR(Image.QAmplitudeY * std::sin(Image.QAngleY), 0.0, 1e-12);
  }
}

struct TFarCase {
  double NS, EW;
  bool Found;  // the farthest point has been taken after this report
};

TEST_F(PositionSwingTest, TheFarthestPointIsTakenAtTheFirstFallingDistanceOfTheFirstHalfSwing) {
  F.CbxShowFarestBlip.SetChecked(true);
  Feed({.SeenCenter = true});
  // Squared distances 0.01, 0.04, 0.09, 0.09 (the same, elsewhere), 0.08, then farther again.
  const TFarCase Steps[] = {
      {0.1, 0.0, false}, {0.2, 0.0, false}, {0.3, 0.0, false}, {0.0, 0.3, false}, {0.2, 0.2, true}, {0.5, 0.0, true},
  };
  for (const TFarCase& S : Steps) {
    Feed({.NS = S.NS, .EW = S.EW});
    EXPECT_EQ(Position.FoundFarthest, S.Found) << S.NS << ", " << S.EW;
  }
  // The fifth report's position, averaged into nothing: one tenth of it.
  EXPECT_DOUBLE_EQ(Position.AvFarthestPosNS, 0.02);
  EXPECT_DOUBLE_EQ(Position.AvFarthestPosEW, 0.02);
  EXPECT_EQ(F.TbxFarestNS.Text, "0.020");
  EXPECT_EQ(F.TbxFarestEW.Text, "0.020");
  EXPECT_EQ(F.TbxPrecessionAngle.Text, " 45.0");
  EXPECT_DOUBLE_EQ(Image.PrecessionAngle_Degrees, 45.0);

  // The second half swing is not searched, falling or not.
  Feed({.NS = -0.5, .EW = 0.0, .HalfSwing = false});
  Feed({.NS = -0.1, .EW = 0.0, .HalfSwing = false});
  EXPECT_DOUBLE_EQ(Position.AvFarthestPosNS, 0.02);

  // The next first-half centre pass starts a new search; the half swing it ends had its
  // largest distance, taken before the fall, at 0.3 (the later 0.5 came after the point was
  // found and does not count).
  Feed({.SeenCenter = true});
  EXPECT_FALSE(Position.FoundFarthest);
  EXPECT_DOUBLE_EQ(Position.EllipseMajorAxis_PMS, 0.3);
  Feed({.NS = 0.4, .EW = 0.0});
  Feed({.NS = 0.3, .EW = 0.0});
  EXPECT_TRUE(Position.FoundFarthest);
  EXPECT_DOUBLE_EQ(Position.AvFarthestPosNS, 0.9 * 0.02 + 0.1 * 0.3);
  EXPECT_DOUBLE_EQ(Position.AvFarthestPosEW, 0.9 * 0.02);
}

struct TAngleCase {
  double FarNS, FarEW;  // the position at which the distance falls
  double Degrees;
  const char* Text;
};

TEST_F(PositionSwingTest, ThePrecessionAngleIsTheDirectionOfTheAveragedFarthestPointFromEast) {
  const TAngleCase Cases[] = {
      {0.4, 0.0, 90.0, " 90.0"}, {0.0, -0.4, 180.0, "180.0"},    {-0.4, 0.0, -90.0, "-90.0"},
      {0.0, 0.4, 0.0, "  0.0"},  {-0.2, -0.2, -135.0, "-135.0"},
  };
  for (const TAngleCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TPositionRig R;
    R.Feed({.SeenCenter = true});
    R.Feed({.NS = 2 * C.FarNS, .EW = 2 * C.FarEW});
    R.Feed({.NS = C.FarNS, .EW = C.FarEW});
    EXPECT_NEAR(R.Image.PrecessionAngle_Degrees, C.Degrees, 1e-12);
    EXPECT_NEAR(R.Image.PrecessionAngle_Radians, C.Degrees * std::numbers::pi / 180, 1e-14);
    EXPECT_EQ(R.F.TbxPrecessionAngle.Text, C.Text);
  }
}

// A swing whose first half goes out to NS 0.46 and falls back at 0.45 (angle 90 degrees); the
// closing centre pass has its centre values at EW CenterEW.
struct TEllipseCase {
  const char* Name;
  TAmplitudeControlMode Mode;
  double CenterEW;
  double MinorAxis_PMS;
  double Factor;
  double Minor_mm, Major_mm;
  const char* MinorText;
  const char* MajorText;
};

TEST_F(PositionSwingTest, TheEllipseAxesInMmFollowTheAmplitudeControlMode) {
  const TEllipseCase Cases[] = {
      {"rim-controlled: set-point 230 over 0.46", AmplitudeControlByRim_Mag, -0.1, -0.01, 500, -5, 230, "-5.00",
       "230.0"},
      {"centre-controlled", AmplitudeControlByCenter_Cap, -0.1, -0.01, 500, -5, 230, "-5.00", "230.0"},
      {"centre pass on the clockwise side", AmplitudeControlByRim_Mag, 0.1, 0.01, 500, 5, 230, " 5.00", "230.0"},
      {"no control: calibrated 1000 mm per unit", AmplitudeControlByNone, -0.1, -0.01, 0, -10, 460, "-10.00", "460.0"},
      {"control to be defined: axes kept", AmplitudeControlByTBD, -0.1, -0.01, 0, 0, 0, " 0.00", "  0.0"},
  };
  for (const TEllipseCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPositionRig R;
    R.P.AmplitudeControlMode = C.Mode;
    R.P.SetPoint_Amplitude_mm = 230;
    R.P.CalibrateEllipseAxis_mm = 1000;

    R.Feed({.SeenCenter = true});  // the centre pass shows the centre
    EXPECT_EQ(R.Position.EllipseMajorAxis_PMS, 0.0);
    R.Feed({.NS = 0.46});
    R.Feed({.NS = 0.45});
    R.Feed({.NS = -0.3, .HalfSwing = false, .SeenCenter = true});
    R.Feed({.NS = -0.1, .HalfSwing = false});
    R.Feed({.SeenCenter = true, .CenterEW = C.CenterEW});

    EXPECT_NEAR(R.Position.EllipseMinorAxis_PMS, C.MinorAxis_PMS, 1e-15);
    EXPECT_NEAR(R.Position.EllipseMajorAxis_PMS, 0.46, 1e-15);
    EXPECT_NEAR(R.Position.EllipseCalibrationFactor_Auto, C.Factor, 1e-9);
    EXPECT_NEAR(R.Image.EllipseMinorAxis_mm, C.Minor_mm, 1e-9);
    EXPECT_NEAR(R.Image.EllipseMajorAxis_mm, C.Major_mm, 1e-9);
    EXPECT_EQ(R.F.TbxEllipseMinorAxis.Text, C.MinorText);
    EXPECT_EQ(R.F.TbxEllipseMajorAxis.Text, C.MajorText);
  }
}

TEST_F(PositionSwingTest, TheRatioIsTakenAgainstTheMajorAxisOfThePreviousSwing) {
  P.AmplitudeControlMode = AmplitudeControlByRim_Mag;
  P.SetPoint_Amplitude_mm = 230;
  auto Swing = [this] {
    Feed({.NS = 0.46});
    Feed({.NS = 0.45});
    Feed({.NS = -0.3, .HalfSwing = false, .SeenCenter = true});
  };

  Feed({.SeenCenter = true});  // minor 0 against major 0
  EXPECT_TRUE(std::isnan(Position.EllipseRatio_Percent));
  EXPECT_EQ(F.TbxEllipseRatio_Percent.Text, "  nan");
  EXPECT_EQ(F.TbxEllipseMinorAxis.Text, " 0.00");  // no major axis yet: the factor is still 0

  Swing();
  Feed({.SeenCenter = true, .CenterEW = -0.1});  // minor 0.01 against major 0
  EXPECT_EQ(F.TbxEllipseRatio_Percent.Text, "  inf");

  Swing();
  Feed({.SeenCenter = true, .CenterEW = -0.1});  // minor 0.019 against 0.46
  EXPECT_NEAR(Position.EllipseMinorAxis_PMS, -0.019, 1e-15);
  EXPECT_NEAR(Position.EllipseRatio_Percent, 0.019 / 0.46 * 100, 1e-12);
  EXPECT_EQ(F.TbxEllipseRatio_Percent.Text, " 4.13");
  EXPECT_EQ(F.TbxEllipseMinorAxis.Text, "-9.50");
}

TEST_F(PositionSwingTest, EachFullSwingWritesOneDataRecordWithBothHalfSwingSnapshots) {
  struct TPass {
    uint16_t TCap, TMag, APeakRim1, TRim1;
  };
  auto Pass = [this](const TPass& V, bool HalfSwing) {
    Image.TPassCenter_Cap = V.TCap;
    Image.TPassCenter_Mag = V.TMag;
    Image.APeakRim1_Mag = V.APeakRim1;
    Image.TPassRim1_Mag = V.TRim1;
    Feed({.NS = 0.0, .HalfSwing = HalfSwing, .SeenCenter = true});
  };
  const TPass First[] = {{20010, 20020, 810, 9010}, {20110, 20120, 811, 9110}, {20210, 20220, 812, 9210}};
  const TPass Second[] = {{19990, 19980, 805, 9050}, {19890, 19880, 806, 9150}, {19790, 19780, 807, 9250}};
  for (int K = 0; K < 3; ++K) {
    Pass(First[K], true);
    Feed({.NS = 0.3});
    Feed({.NS = 0.2});
    EXPECT_EQ(DataRecords().size(), static_cast<size_t>(K)) << "no record at the first-half pass";
    Pass(Second[K], false);
    Feed({.NS = -0.3, .HalfSwing = false});
  }

  const auto Records = DataRecords();
  ASSERT_EQ(Records.size(), 3u);
  for (int K = 0; K < 3; ++K) {
    SCOPED_TRACE(K);
    ASSERT_GE(Records[K].size(), 28u);
    EXPECT_EQ(Records[K][6], " " + std::to_string(First[K].TCap));   // TPC_C1
    EXPECT_EQ(Records[K][7], " " + std::to_string(Second[K].TCap));  // TPC_C2
    EXPECT_EQ(Records[K][10], " " + std::to_string(First[K].TMag));
    EXPECT_EQ(Records[K][11], " " + std::to_string(Second[K].TMag));
    EXPECT_EQ(Records[K][13], "  " + std::to_string(First[K].APeakRim1));
    EXPECT_EQ(Records[K][14], "  " + std::to_string(Second[K].APeakRim1));
    EXPECT_EQ(Records[K][15], "  " + std::to_string(First[K].TRim1));
    EXPECT_EQ(Records[K][16], "  " + std::to_string(Second[K].TRim1));
  }
}

TEST_F(PositionSwingTest, TheCalibrationViewSuspendsPositionWorkButNotTheSnapshotsAndRecords) {
  Feed({.NS = 0.25, .EW = 0.125, .SeenCenter = true});
  Feed({.NS = 0.3});
  const double PosNS = Position.PosNS;
  const uint32_t Points = Position.Points;
  const int32_t QPoints = Quadrature.QPoints;
  const std::string PosText = F.TbxPosNS.Text;

  P.CalibratePMS = true;
  Image.TPassCenter_Cap = 1234;
  Feed({.NS = -0.5, .EW = 0.5, .HalfSwing = false, .SeenCenter = true});
  Feed({.NS = 0.1, .EW = 0.5});
  Feed({.NS = 0.05, .EW = 0.5});

  EXPECT_EQ(Position.PosNS, PosNS);
  EXPECT_EQ(Position.Points, Points);
  EXPECT_EQ(Quadrature.QPoints, QPoints);
  EXPECT_EQ(F.TbxPosNS.Text, PosText);
  EXPECT_FALSE(Position.FoundFarthest);
  EXPECT_EQ(Presenter.CompassCalibrationScale, 2);
  EXPECT_EQ(Image.TPassCenter_Cap_HfSw2, 1234);
  EXPECT_EQ(DataRecords().size(), 1u);
  EXPECT_EQ(F.TbxTargetGainCalibration.Text, " 700");

  P.Enlarge = true;
  Feed({});
  EXPECT_EQ(Presenter.CompassCalibrationScale, 10);

  // Switched off again, the sums carry on where they stopped.
  P.CalibratePMS = false;
  Feed({.NS = 0.1});
  EXPECT_EQ(Position.Points, Points + 1);
  EXPECT_EQ(Quadrature.QPoints, QPoints + 1);
}

struct TScaleCase {
  const char* Text;
  bool Enlarge;
  uint16_t Scale;
};

TEST_F(PositionSwingTest, ThePlottingScaleIsReadOnEveryReportAndHeldWithinSixteenBits) {
  const TScaleCase Cases[] = {
      {"320", false, 320},       {"80", true, 320},
      {"$10", false, 16},        {"abc", false, 0},
      {"320 ", false, 0},        {"-5", false, 0},
      {"70000", false, 65535},   {"16383", true, 65532},
      {"16384", true, 65535},    {"99999999999", false, 65535},
      {"-99999999999", true, 0}, {" 2147483648", false, 65535},
  };
  for (const TScaleCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    F.TbxCompassScale.Text = C.Text;
    P.Enlarge = C.Enlarge;
    EXPECT_NO_THROW(Feed({.NS = 0.1}));
    EXPECT_EQ(Presenter.CompassScale, C.Scale);
  }
}

}  // namespace
