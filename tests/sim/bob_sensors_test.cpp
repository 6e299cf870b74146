// The sensors on the bob: the four position sensors (700 at rest, 0.7 per mm towards the
// sensor), their values kept at the centre pass, and the climate sensor.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/climate.h"
#include "sim_test_support.h"

namespace {

namespace SB = BobWire::StatusBit;

struct TSensorCase {
  double AmplitudeMm;
  double AzimuthDeg;  // from east towards north
};

class PositionSensorTest : public ::testing::TestWithParam<TSensorCase> {};

TEST_P(PositionSensorTest, ReadSevenHundredPlusPointSevenPerMillimetreTowardsThem) {
  const TSensorCase C = GetParam();
  TBobControllerOptions O = QuietOptions();
  O.Pendulum.AmplitudeMm = C.AmplitudeMm;
  O.Pendulum.AzimuthDeg = C.AzimuthDeg;
  TBobController Controller(O);
  const TReportBytes R = Exchange(Controller, UsualCommand(), 0);  // the bob where it starts
  const double East = C.AmplitudeMm * std::cos(C.AzimuthDeg * std::numbers::pi / 180);
  const double North = C.AmplitudeMm * std::sin(C.AzimuthDeg * std::numbers::pi / 180);
  EXPECT_EQ(ReportWord(R, 41), std::nearbyint(700 + 0.7 * North));
  EXPECT_EQ(ReportWord(R, 43), std::nearbyint(700 - 0.7 * North));
  EXPECT_EQ(ReportWord(R, 45), std::nearbyint(700 + 0.7 * East));
  EXPECT_EQ(ReportWord(R, 47), std::nearbyint(700 - 0.7 * East));
  // The console's normalisation (a - b) / (a + b) times its default 1000 gives millimetres.
  const double N = ReportWord(R, 41), S = ReportWord(R, 43), E = ReportWord(R, 45), W = ReportWord(R, 47);
  EXPECT_NEAR((N - S) / (N + S) * 1000, North, 1);
  EXPECT_NEAR((E - W) / (E + W) * 1000, East, 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, PositionSensorTest,
                         ::testing::Values(TSensorCase{0, 0}, TSensorCase{100, 90}, TSensorCase{100, 0},
                                           TSensorCase{200, 180}, TSensorCase{230, -90}, TSensorCase{100, 45},
                                           TSensorCase{300, 120}));

TEST(PositionSensorTest, CentreValuesKeptAtEachPassOfAnEllipse) {
  // East-west swing circulating counter-clockwise with a 10 mm minor axis: it passes the centre
  // 10 mm north, then 10 mm south, and so on.
  TBobControllerOptions O = QuietOptions();
  O.Pendulum.EllipseMm = 10;
  TBobController Controller(O);
  std::vector<TReportBytes> Passes;
  for (int K = 0; K < 100; ++K) {
    const TReportBytes R = Exchange(Controller, UsualCommand());
    if (HasBit(R, SB::SeenCenter_Cap)) Passes.push_back(R);
  }
  ASSERT_GE(Passes.size(), 4u);
  for (size_t K = 0; K < Passes.size(); ++K) {
    const double North = K % 2 == 0 ? 10 : -10;
    EXPECT_NEAR(ReportWord(Passes[K], 51), 700 + 0.7 * North, 1) << K;
    EXPECT_NEAR(ReportWord(Passes[K], 53), 700 - 0.7 * North, 1) << K;
    EXPECT_NEAR(ReportWord(Passes[K], 55), 700, 1) << K;
    EXPECT_NEAR(ReportWord(Passes[K], 57), 700, 1) << K;
  }
}

TEST(ClimateTest, MildIndoorValuesDriftingSlowly) {
  const TClimate Climate(7);
  TClimateReading Previous = Climate.At(0);
  for (double T = 0; T < 3 * 86400; T += 60) {
    const TClimateReading R = Climate.At(T);
    EXPECT_GE(R.TemperatureTenths, 150);
    EXPECT_LE(R.TemperatureTenths, 300);
    EXPECT_GE(R.BaroTenths, 9800);
    EXPECT_LE(R.BaroTenths, 10400);
    EXPECT_GE(R.HygroPercent, 20);
    EXPECT_LE(R.HygroPercent, 80);
    EXPECT_LE(std::abs(R.TemperatureTenths - Previous.TemperatureTenths), 2) << "within a minute";
    EXPECT_LE(std::abs(R.BaroTenths - Previous.BaroTenths), 2);
    Previous = R;
  }
  std::set<int16_t> Temperatures;
  for (double T = 0; T < 86400; T += 600) Temperatures.insert(Climate.At(T).TemperatureTenths);
  EXPECT_GE(Temperatures.size(), 10u) << "it drifts over the day";
}

}  // namespace
