// The sensors on the bob: the four position sensors (700 at rest, 0.7 per mm towards the
// sensor, with their noise when asked for), their values kept at the centre pass, and the
// climate sensor.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/climate.h"
#include "sim_test_support.h"

namespace {

namespace SB = BobWire::StatusBit;
namespace RO = BobWire::ReportOffset;

// North, south, east and west: the current readings and the values kept at the centre pass.
constexpr std::array<int, 4> PmsOffsets = {RO::ADC_North, RO::ADC_South, RO::ADC_East, RO::ADC_West};
constexpr std::array<int, 4> CentreOffsets = {RO::Center_North, RO::Center_South, RO::Center_East, RO::Center_West};

// The four sensors' levels before rounding, with the bob where the controller's pendulum has it.
std::array<double, 4> ExactLevels(const TBobController& Controller) {
  const TVec3& P = Controller.Pendulum().Position();
  const double East = P.X * 1000, North = P.Y * 1000;
  return {700 + 0.7 * North, 700 - 0.7 * North, 700 + 0.7 * East, 700 - 0.7 * East};
}

// The report with the position sensors' words cleared.
TReportBytes WithoutPositionSensors(TReportBytes R) {
  for (int Offset : PmsOffsets) std::fill_n(R.begin() + Offset, 2, 0);
  for (int Offset : CentreOffsets) std::fill_n(R.begin() + Offset, 2, 0);
  return R;
}

double Mean(const std::vector<double>& V) {
  double Sum = 0;
  for (double X : V) Sum += X;
  return Sum / static_cast<double>(V.size());
}

double Rms(const std::vector<double>& V) {
  double Sum = 0;
  for (double X : V) Sum += X * X;
  return std::sqrt(Sum / static_cast<double>(V.size()));
}

double Correlation(const std::vector<double>& A, const std::vector<double>& B) {
  const double MeanA = Mean(A), MeanB = Mean(B);
  double AB = 0, AA = 0, BB = 0;
  for (size_t K = 0; K < A.size(); ++K) {
    AB += (A[K] - MeanA) * (B[K] - MeanB);
    AA += (A[K] - MeanA) * (A[K] - MeanA);
    BB += (B[K] - MeanB) * (B[K] - MeanB);
  }
  return AB / std::sqrt(AA * BB);
}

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

// A bob held still, read over and over: each sensor's readings scatter around the level with the
// requested rms (widened by the rounding's own 1/12 count squared), independently of the other
// sensors, so that their mean resolves the level to well below a count.
TEST(PositionSensorNoiseTest, ReadingsOfAStillBobScatterWithTheRequestedRms) {
  const struct {
    double NoiseCounts;
    double AmplitudeMm;  // the bob held there, at
    double AzimuthDeg;   // from east towards north
  } Cases[] = {
      {0.7, 0, 0},  // at rest: 700 on every sensor
      {0.7, 1, 0},  // 1 mm east: 700.7 and 699.3, which exact sensors read as 701 and 699
      {2, 100, 30},
      {10, 50, 90},
  };
  constexpr int Readings = 4000;
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.NoiseCounts << " counts rms, " << C.AmplitudeMm << " mm at " << C.AzimuthDeg
                                      << " deg");
    TBobControllerOptions O = QuietOptions();
    O.SensorNoiseCounts = C.NoiseCounts;
    O.Pendulum.AmplitudeMm = C.AmplitudeMm;
    O.Pendulum.AzimuthDeg = C.AzimuthDeg;
    TBobController Controller(O);
    const std::array<double, 4> Level = ExactLevels(Controller);
    std::array<std::vector<double>, 4> Off;  // each reading less its sensor's level
    for (int K = 0; K < Readings; ++K) {
      const TReportBytes R = Exchange(Controller, UsualCommand(), 0);  // no time passes
      for (size_t S = 0; S < 4; ++S) Off[S].push_back(ReportWord(R, PmsOffsets[S]) - Level[S]);
    }
    const double Expected = std::sqrt(C.NoiseCounts * C.NoiseCounts + 1.0 / 12);
    for (size_t S = 0; S < 4; ++S) {
      EXPECT_NEAR(Mean(Off[S]), 0, 5 * Expected / std::sqrt(Readings)) << "sensor " << S;
      EXPECT_NEAR(Rms(Off[S]), Expected, 5 * Expected / std::sqrt(2.0 * Readings)) << "sensor " << S;
      for (size_t T = S + 1; T < 4; ++T)
        EXPECT_LT(std::abs(Correlation(Off[S], Off[T])), 5 / std::sqrt(Readings)) << "sensors " << S << ", " << T;
    }
  }
}

// The centre values are noisy readings of their own, drawn at each of the controller's centre
// passes and held until the next; the noise changes nothing else in the reports, the pendulum
// swinging alike with and without it.
TEST(PositionSensorNoiseTest, CentreValuesAreNoisyReadingsHeldFromPassToPass) {
  constexpr double NoiseCounts = 5;
  TBobControllerOptions ExactOptions = QuietOptions();
  TBobControllerOptions NoisyOptions = ExactOptions;
  NoisyOptions.SensorNoiseCounts = NoiseCounts;
  TBobController Exact(ExactOptions), Noisy(NoisyOptions);
  std::vector<double> Off;  // a noisy centre value less the exact one, per sensor and pass
  bool HalfSwing = false;
  std::array<uint16_t, 4> Held{};
  for (int K = 0; K < 4500; ++K) {
    const TReportBytes E = Exchange(Exact, UsualCommand()), N = Exchange(Noisy, UsualCommand());
    ASSERT_EQ(WithoutPositionSensors(E), WithoutPositionSensors(N)) << "exchange " << K;
    const bool Pass = HasBit(N, SB::HalfSwing) != HalfSwing;
    HalfSwing = HasBit(N, SB::HalfSwing);
    for (size_t S = 0; S < 4; ++S) {
      const uint16_t Value = ReportWord(N, CentreOffsets[S]);
      if (Pass)
        Off.push_back(Value - ReportWord(E, CentreOffsets[S]));
      else
        ASSERT_EQ(Value, Held[S]) << "exchange " << K << ", sensor " << S << ": between passes";
      Held[S] = Value;
    }
  }
  ASSERT_GE(Off.size(), 4 * 150u);
  // Both rounded: the difference's rms is within a fraction of a count of the noise's.
  EXPECT_NEAR(Mean(Off), 0, 5 * NoiseCounts / std::sqrt(Off.size()));
  EXPECT_NEAR(Rms(Off), NoiseCounts, 0.1 + 5 * NoiseCounts / std::sqrt(2.0 * Off.size()));
}

// A run repeats reading for reading with the same seed and draws other noise with another;
// without noise the readings are the bob's position rounded to counts, whatever the seed.
TEST(PositionSensorNoiseTest, TheSeedRepeatsARunAndZeroNoiseReadsExactly) {
  const struct {
    double NoiseCounts;
    uint64_t SeedA, SeedB;
    bool SameReadings;
  } Cases[] = {
      {0.7, 5, 5, true},
      {0.7, 5, 6, false},
      {0, 5, 6, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.NoiseCounts << " counts rms, seeds " << C.SeedA << " and " << C.SeedB);
    TBobControllerOptions A = QuietOptions(), B = QuietOptions();
    A.SensorNoiseCounts = B.SensorNoiseCounts = C.NoiseCounts;
    A.Seed = C.SeedA;
    B.Seed = C.SeedB;
    TBobController First(A), Second(B);
    int Differing = 0;
    for (int K = 0; K < 300; ++K) {
      const TReportBytes RA = Exchange(First, UsualCommand()), RB = Exchange(Second, UsualCommand());
      for (size_t S = 0; S < 4; ++S) {
        Differing += ReportWord(RA, PmsOffsets[S]) != ReportWord(RB, PmsOffsets[S]);
        Differing += ReportWord(RA, CentreOffsets[S]) != ReportWord(RB, CentreOffsets[S]);
      }
      if (C.NoiseCounts == 0) {
        const std::array<double, 4> Level = ExactLevels(First);
        for (size_t S = 0; S < 4; ++S) ASSERT_EQ(ReportWord(RA, PmsOffsets[S]), std::nearbyint(Level[S])) << K;
      }
    }
    EXPECT_EQ(Differing == 0, C.SameReadings) << Differing << " readings differ";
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
