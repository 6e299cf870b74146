// The key promise of the twin: what it predicts for a cure is what the real pendulum does with the
// same cure. The "real" pendulum is the simulator with its true values; its twin has the values a
// fit of the real one's logs gives, each off by up to a fifth. Both swing under the demo set's
// drive; the twin's verdict (stall or not, the wobble of the rate) must be the real one's.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "twin_rig.h"

namespace {

// A pendulum of 3.3 s at 47 degrees north on a support 12 ppm stiffer along 75 degrees. North of
// the equator its plane turns clockwise; in the quarter counter-clockwise of the stiff axis the
// support opens an ellipse whose precession cancels the Earth's, and without a ring the plane
// stalls there. A Charron ring of 300 s keeps the ellipse small: the plane goes round, its rate
// rising and falling with the azimuth by about 3 deg/h.
const TTruePendulum Truth{.PeriodS = 3.3, .LatitudeDeg = 47, .AnisotropyPpm = 12, .StiffAxisDeg = 75};
// The fit's errors: the split a sixth low, the axis 8 degrees off, the damping time 15 % long.
const TFitErrors FitErrors{
    .Anisotropy = -0.18, .StiffAxisDeg = 8, .DampingTime = 0.15, .Amplitude = -0.02, .AzimuthDeg = 0.5};

struct TCure {
  const char* Name;
  double RingTimeS;   // 0: none, the pendulum as it is
  double AzimuthDeg;  // where the plane starts
  double Hours;       // long enough for the stall to be named, or for 90 degrees of azimuth
  bool Stalls;
};

void PrintTo(const TCure& C, std::ostream* Out) {
  *Out << C.Name;
}

class CurePrediction : public ::testing::TestWithParam<TCure> {};

TEST_P(CurePrediction, TheTwinTellsWhatTheRealPendulumDoes) {
  const TCure& C = GetParam();
  TTruePendulum Real = Truth;
  Real.AzimuthDeg = C.AzimuthDeg;
  TTruePendulum Cured = Real;
  Cured.RingTimeS = C.RingTimeS;
  const TTwinVerdict Reality = JudgeRun(RealRun(Cured, C.Hours), "real pendulum");

  // The twin as precessa-twin runs it: from twin.json, the cure as the command line's change.
  const TTwin Twin = TwinOf(Real, FitErrors);
  TTwinRunOptions Baseline;
  Baseline.Controller = TwinControllerOptions(Twin);
  Baseline.Drive = Twin.Drive;
  Baseline.Hours = C.Hours;
  const std::vector<TTwinChange> Changes{ChangeOf("sim-ring-time", C.RingTimeS)};
  const TTwinVerdict Predicted = JudgeRun(C.RingTimeS > 0 ? TrialOf(Baseline, Changes) : Baseline, "twin");

  ASSERT_EQ(Reality.Stalled(), C.Stalls);
  EXPECT_EQ(Predicted.Stalled(), Reality.Stalled());
  if (C.Stalls) {
    // Where it stalls depends on the fitted axis; the twin's is 8 degrees off.
    EXPECT_NEAR(Predicted.Stalls.front().AzimuthDeg, Reality.Stalls.front().AzimuthDeg, 12);
  } else {
    ASSERT_TRUE(std::isfinite(Reality.WobbleDegPerHour)) << Reality.WobbleWhy;
    ASSERT_TRUE(std::isfinite(Predicted.WobbleDegPerHour)) << Predicted.WobbleWhy;
    EXPECT_NEAR(Predicted.WobbleDegPerHour, Reality.WobbleDegPerHour, 0.3 * Reality.WobbleDegPerHour);
    EXPECT_NEAR(Predicted.MaxMinorAxisMm, Reality.MaxMinorAxisMm, 0.3 * Reality.MaxMinorAxisMm);
  }
}

// The pendulum as it is starts just clockwise of the stall's quarter and is caught within two
// hours; the cured one starts on the stiff axis and sweeps the 90 degrees the wobble needs in 8.
INSTANTIATE_TEST_SUITE_P(Simulated, CurePrediction,
                         ::testing::Values(TCure{"AsItIs", 0, 175, 3.5, true}, TCure{"RingOf300s", 300, 85, 8, false}),
                         [](const ::testing::TestParamInfo<TCure>& Info) { return std::string(Info.param.Name); });

}  // namespace
