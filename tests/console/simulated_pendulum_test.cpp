#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "simulated_rig.h"

namespace {

// Airy's precession (3/8) w a b / L^2 of an elliptic swing, degrees per hour, in the sense of
// its circulation (counter-clockwise for a positive minor semi-axis).
double AiryRate(double AmplitudeMm, double EllipseMm) {
  const double Period = 4.0, Gravity = 9.80665;
  const double W = 2 * std::numbers::pi / Period;
  const double L = Gravity / (W * W);
  return 0.375 * W * (AmplitudeMm / 1000) * (EllipseMm / 1000) / (L * L) * 180 / std::numbers::pi * 3600;
}

// What the data log says of a run: the precession rate (degrees per hour) fitted to the angles
// of the records after Skip seconds, and the mean major and minor axes there.
struct TSwingSummary {
  double RateDegPerHour = 0;
  double MeanMajor = 0;
  double MeanMinor = 0;
  double FirstMinor = 0;  // the minor axis of the first record after the skip
  // Airy's precession of the swing as logged: the mean of its rate over the records' axes.
  double MeanAiry = 0;
  size_t Records = 0;
};

TSwingSummary Summarise(const TSimulatedRun& Run, double SkipSeconds) {
  std::vector<double> Hours, Angles;
  TSwingSummary S;
  const auto Records = Run.Records();
  if (Records.empty()) return S;
  const double Start = Records.front().Seconds;
  for (const auto& R : Records) {
    if (R.Seconds - Start < SkipSeconds) continue;
    if (Hours.empty()) S.FirstMinor = R.Field[FieldMinor];
    Hours.push_back(R.Seconds / 3600.0);
    Angles.push_back(R.Field[FieldAngle]);
    S.MeanMajor += R.Field[FieldMajor];
    S.MeanMinor += R.Field[FieldMinor];
    S.MeanAiry += AiryRate(R.Field[FieldMajor], R.Field[FieldMinor]);
  }
  S.Records = Hours.size();
  if (S.Records < 2) return S;
  S.MeanMajor /= static_cast<double>(S.Records);
  S.MeanMinor /= static_cast<double>(S.Records);
  S.MeanAiry /= static_cast<double>(S.Records);
  S.RateDegPerHour = Slope(Hours, Unwrapped(Angles));
  return S;
}

// 15.041 degrees per hour times the sine of the latitude; clockwise from above in the north,
// which is a falling angle (angles count counter-clockwise from east).
double FoucaultRate(double LatitudeDeg) {
  return -15.041 * std::sin(LatitudeDeg * std::numbers::pi / 180);
}

TEST(SimulatedPendulum, TwoHoursAtLatitude52PrecessAtTheFoucaultRate) {
  TPendulumOptions P;
  P.LatitudeDeg = 52;
  P.AmplitudeMm = 230;
  P.AzimuthDeg = 30;
  TSimulatedRun Run(P);
  Run.RunSeconds(2 * 3600);

  const TSwingSummary S = Summarise(Run, 300);
  ASSERT_GT(S.Records, 1500u);  // one record per swing of 4 s
  EXPECT_NEAR(S.RateDegPerHour, FoucaultRate(52), 0.02 * std::fabs(FoucaultRate(52)));
  EXPECT_NEAR(S.MeanMajor, 230, 0.02 * 230);
  EXPECT_LT(std::fabs(S.MeanMinor), 3.0);  // a plane swing stays nearly flat

  // The console kept exchanging with the controller all along, without a gap.
  EXPECT_EQ(Run.Schedule.SendTicks(), 80000u);
  const auto Events = Run.Events();
  EXPECT_EQ(std::count_if(Events.begin(), Events.end(), [](const std::string& E) { return E.starts_with("Missed"); }),
            0);
}

// Airy's precession is watched on the free swing: the drive's pulses near the centre pass push
// the bob sideways on an elliptic path, flatten the ellipse and slow its precession.
TEST(SimulatedPendulum, AnEllipseAddsAirysPrecessionAndSignsItsMinorAxis) {
  // A plane swing first, for the Foucault part of the same hour.
  TPendulumOptions P;
  P.LatitudeDeg = 52;
  P.AmplitudeMm = 230;
  P.AzimuthDeg = 30;
  double PlaneRate = 0;
  {
    TSimulatedRun Run(P);
    Run.Console.Dispatch([&] { Run.Console.Form().CbxEnableDrive.SetChecked(false); });
    Run.RunSeconds(3600);
    PlaneRate = Summarise(Run, 300).RateDegPerHour;
  }
  double MinorSign[2] = {0, 0};  // mean minor axis of the counter-clockwise, then the clockwise swing
  for (int Side = 0; Side < 2; ++Side) {
    const double Ellipse = Side == 0 ? 20 : -20;
    SCOPED_TRACE(Ellipse);
    P.EllipseMm = Ellipse;
    TSimulatedRun Run(P);
    Run.Console.Dispatch([&] { Run.Console.Form().CbxEnableDrive.SetChecked(false); });
    Run.RunSeconds(3600);
    // Damping shrinks the swing as the hour goes on, so Airy's rate is taken from the axes the
    // data log gives swing by swing.
    const TSwingSummary S = Summarise(Run, 120);
    EXPECT_GT(std::fabs(S.MeanAiry), 0.5 * std::fabs(AiryRate(230, Ellipse)));
    EXPECT_NEAR(S.RateDegPerHour - PlaneRate, S.MeanAiry, 0.1 * std::fabs(S.MeanAiry));
    EXPECT_NEAR(std::fabs(S.FirstMinor), 20, 2);
    MinorSign[Side] = S.MeanMinor;
  }
  // The minor axis's sign tells the circulation: opposite for the two senses.
  EXPECT_LT(MinorSign[0] * MinorSign[1], 0);
}

}  // namespace
