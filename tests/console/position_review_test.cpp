// Position processing at the edges a review found untested: the centre-pass report as the
// search's own first point, and the mm factor across a swing whose major axis collapses.

#include "position_rig.h"

namespace {

struct TCentreSearchCase {
  const char* What;
  double CentreNS;  // where the bob is on the centre-pass report
  double NextNS;    // the next report of the first half swing
  bool Found;
  double AvFarthestNS;
};

TEST(PositionReview, TheCentrePassReportIsTheFirstPointOfTheFarthestPointSearch) {
  const TCentreSearchCase Cases[] = {
      {"falling right after the centre-pass report", 0.2, 0.1, true, 0.01},
      {"as far as on the centre-pass report: still searching", 0.2, 0.2, false, 0.0},
      {"farther out: still searching", 0.2, 0.3, false, 0.0},
  };
  for (const TCentreSearchCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TPositionRig R;
    R.Feed({.NS = C.CentreNS, .SeenCenter = true});
    EXPECT_FALSE(R.Position.FoundFarthest);
    EXPECT_DOUBLE_EQ(R.Position.PrevDistanceSquared, C.CentreNS * C.CentreNS);
    R.Feed({.NS = C.NextNS});
    EXPECT_EQ(R.Position.FoundFarthest, C.Found);
    EXPECT_DOUBLE_EQ(R.Position.AvFarthestPosNS, C.AvFarthestNS);
  }

  // The centre-pass report's distance is the half swing's largest: it is the next major axis.
  TPositionRig R;
  R.Feed({.NS = 0.25, .SeenCenter = true});
  R.Feed({.NS = 0.05});
  R.Feed({.NS = -0.2, .HalfSwing = false, .SeenCenter = true});
  R.Feed({.SeenCenter = true});
  EXPECT_DOUBLE_EQ(R.Position.EllipseMajorAxis_PMS, 0.25);
}

TEST(PositionReview, TheMmFactorKeepsItsValueWhenTheMajorAxisCollapses) {
  for (const TAmplitudeControlMode Mode : {AmplitudeControlByRim_Mag, AmplitudeControlByCenter_Cap}) {
    SCOPED_TRACE(static_cast<int>(Mode));
    TPositionRig R;
    R.P.AmplitudeControlMode = Mode;
    R.P.SetPoint_Amplitude_mm = 230;
    // A good swing out to 0.46: 500 mm per unit.
    R.Feed({.SeenCenter = true});
    R.Feed({.NS = 0.46});
    R.Feed({.NS = 0.45});
    R.Feed({.NS = -0.3, .HalfSwing = false, .SeenCenter = true});
    R.Feed({.SeenCenter = true, .CenterEW = -0.1});
    ASSERT_NEAR(R.Position.EllipseCalibrationFactor_Auto, 500, 1e-9);

    // The bob stands at the centre for a whole swing: no major axis, the factor stays.
    R.Feed({.NS = 0.0});
    R.Feed({.NS = 0.0, .HalfSwing = false, .SeenCenter = true});
    R.Feed({.SeenCenter = true, .CenterEW = -0.1});
    EXPECT_EQ(R.Position.EllipseMajorAxis_PMS, 0.0);
    EXPECT_NEAR(R.Position.EllipseCalibrationFactor_Auto, 500, 1e-9);
    EXPECT_NEAR(R.Image.EllipseMinorAxis_mm, R.Position.EllipseMinorAxis_PMS * 500, 1e-9);
    EXPECT_TRUE(std::isfinite(R.Image.EllipseMinorAxis_mm));
    EXPECT_EQ(R.Image.EllipseMajorAxis_mm, 230);
    EXPECT_EQ(R.F.TbxEllipseMajorAxis.Text, "230.0");
  }
}

}  // namespace
