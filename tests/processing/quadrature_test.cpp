// Quadrature analysis of the swing: the phase count through both half swings, the sums and the
// evaluation at the centre pass that starts a first half swing.

#include "processing/u_calc_quadrature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// One report as the quadrature sees it.
struct TSample {
  double PosX;
  double PosY;
  int32_t Counter;
  bool HalfSwing;
  bool SeenCenter1 = false;
};

class QuadratureTest : public ::testing::Test {
 protected:
  void Feed(const TSample& S) {
    Image.SeenCenter1 = S.SeenCenter1;
    Quadrature.CalculateQuadratureData(S.PosX, S.PosY, S.Counter, S.HalfSwing);
  }
  // A centre pass starting a first half swing at counter 0: evaluates and clears what was summed.
  void OpenSwing(double PosX = 0.0, double PosY = 0.0) { Feed({PosX, PosY, 0, true, true}); }

  TProcessImage Image;
  TCalcQuadrature Quadrature{Image};
};

// A swing of period 40000 ticks sampled every 400 ticks: the first half swing's counter runs
// 400 .. 20000, the second half's 400 .. 19600 on top of that, and the closing centre pass
// (counter 0, the same phase as 40000) ends the swing; 100 samples evenly over all phases.
std::vector<TSample> WholeSwing(double (*X)(double Phase), double (*Y)(double Phase)) {
  constexpr int32_t Period = 40000;
  constexpr int32_t Step = 400;
  std::vector<TSample> Swing;
  auto Phase = [](int32_t Count) { return 2 * Pi * Count / Period; };
  for (int32_t C = Step; C <= Period / 2; C += Step) Swing.push_back({X(Phase(C)), Y(Phase(C)), C, true});
  for (int32_t C = Step; C < Period / 2; C += Step) {
    Swing.push_back({X(Phase(C + Period / 2)), Y(Phase(C + Period / 2)), C, false});
  }
  Swing.push_back({X(Phase(Period)), Y(Phase(Period)), 0, true, true});
  return Swing;
}

struct TFourierCase {
  const char* Name;
  double (*X)(double Phase);
  double (*Y)(double Phase);
  double AmplitudeX, AngleX;  // expected: half the cosine's amplitude and its phase offset
  double AmplitudeY, AngleY;
};

TEST_F(QuadratureTest, AWholeSwingGivesHalfTheAmplitudeAndThePhaseOfTheFirstComponent) {
  const TFourierCase Cases[] = {
      {"in phase", [](double P) { return 0.4 * std::cos(P); }, [](double P) { return 0.1 * std::cos(P - 1.0); }, 0.2,
       0.0, 0.05, 1.0},
      {"lagging and leading", [](double P) { return 0.3 * std::cos(P - 2.5); },
       [](double P) { return 0.25 * std::cos(P + 0.7); }, 0.15, 2.5, 0.125, -0.7},
      {"sine on a constant offset", [](double P) { return 0.05 + 0.2 * std::sin(P); },
       [](double P) { return -0.1 + 0.6 * std::cos(P + Pi / 2); }, 0.1, Pi / 2, 0.3, -Pi / 2},
      {"constant position", [](double) { return 0.3; }, [](double) { return -0.2; }, 0.0, 0.0, 0.0, 0.0},
  };
  for (const TFourierCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Image = TProcessImage{};
    Image.PeriodTime_Ticks = 40000;
    OpenSwing(0.9, -0.9);  // whatever came before is evaluated and cleared here
    for (const TSample& S : WholeSwing(C.X, C.Y)) Feed(S);
    EXPECT_NEAR(Image.QAmplitudeX, C.AmplitudeX, 1e-12);
    EXPECT_NEAR(Image.QAmplitudeY, C.AmplitudeY, 1e-12);
    if (C.AmplitudeX > 0) {
      EXPECT_NEAR(Image.QAngleX, C.AngleX, 1e-9);
    }
    if (C.AmplitudeY > 0) {
      EXPECT_NEAR(Image.QAngleY, C.AngleY, 1e-9);
    }
    EXPECT_EQ(Quadrature.QPoints, 0);
    EXPECT_EQ(Quadrature.QSumCosX, 0.0);
    EXPECT_EQ(Quadrature.QSumSinY, 0.0);
  }
}

// A swing whose only sample with a position is Before, closed by a centre pass at the centre:
// the angle is that sample's phase and the amplitude its position over the two reports.
struct TPhaseCase {
  const char* Name;
  std::vector<TSample> Before;
  double Position;
  double Phase;  // expected, in -pi .. pi
  double Amplitude;
};

TEST_F(QuadratureTest, ThePhaseCountRunsOnThroughTheSecondHalfSwing) {
  const TPhaseCase Cases[] = {
      {"first half, counter 10000", {{0.5, 0.5, 10000, true}}, 0.5, Pi / 2, 0.25},
      {"second half, counter 5000 after 20000",
       {{0.0, 0.0, 20000, true}, {0.5, 0.5, 5000, false}},
       0.5,
       2 * Pi * 25000 / 40000 - 2 * Pi,
       0.5 / 3},
      {"second half counts from the latest first-half counter",
       {{0.0, 0.0, 12000, true}, {0.0, 0.0, 100, false}, {0.8, 0.8, 8000, false}},
       0.8,
       2 * Pi * 20000 / 40000,
       0.8 / 4},
      {"a negative position turns the phase by half a turn", {{-0.4, -0.4, 10000, true}}, -0.4, -Pi / 2, 0.2},
  };
  for (const TPhaseCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Image = TProcessImage{};
    Image.PeriodTime_Ticks = 40000;
    OpenSwing();
    for (const TSample& S : C.Before) Feed(S);
    Feed({0.0, 0.0, 0, true, true});
    EXPECT_NEAR(Image.QAngleX, C.Phase, 1e-12);
    EXPECT_NEAR(Image.QAngleY, C.Phase, 1e-12);
    EXPECT_NEAR(Image.QAmplitudeX, C.Amplitude, 1e-12);
  }
}

TEST_F(QuadratureTest, ASwingOfOneReportGivesTheAbsolutePositionsOfThatReport) {
  Image.PeriodTime_Ticks = 40000;
  OpenSwing(0.3, 0.1);
  Feed({-0.25, 0.125, 0, true, true});  // the next report is again a first-half centre pass
  EXPECT_DOUBLE_EQ(Image.QAmplitudeX, 0.25);
  EXPECT_DOUBLE_EQ(Image.QAmplitudeY, 0.125);
  EXPECT_DOUBLE_EQ(Image.QAngleX, Pi);  // phase 0 of a negative position
  EXPECT_DOUBLE_EQ(Image.QAngleY, 0.0);
}

TEST_F(QuadratureTest, ResultsHoldBetweenEvaluationsAndTheCounterIsKeptAcrossThem) {
  Image.PeriodTime_Ticks = 40000;
  OpenSwing();
  Feed({0.5, 0.5, 10000, true});
  Feed({0.0, 0.0, 0, true, true});
  const double Amplitude = Image.QAmplitudeX;
  Feed({0.7, 0.7, 20000, true});
  Feed({0.2, 0.2, 300, false});
  EXPECT_EQ(Image.QAmplitudeX, Amplitude);
  EXPECT_EQ(Quadrature.QPoints, 2);
  EXPECT_EQ(Quadrature.QPrevPositionCounter, 20000u);
}

TEST_F(QuadratureTest, WithoutAPeriodTheSwingIsNotFiniteAndTheNextOneIsUnaffected) {
  Image.PeriodTime_Ticks = 0;
  OpenSwing();
  Feed({0.5, 0.5, 10000, true});
  Feed({0.0, 0.0, 0, true, true});
  EXPECT_TRUE(std::isnan(Image.QAmplitudeX));
  EXPECT_TRUE(std::isnan(Image.QAngleY));

  Image.PeriodTime_Ticks = 40000;
  Feed({0.5, 0.5, 10000, true});
  Feed({0.0, 0.0, 0, true, true});
  EXPECT_NEAR(Image.QAmplitudeX, 0.25, 1e-12);
  EXPECT_NEAR(Image.QAngleX, Pi / 2, 1e-12);
}

}  // namespace
