#include "analysis/rate_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "analysis/swing_plane.h"
#include "swing_cadence.h"

namespace {

// Swings every Period seconds from t = 1000 s, angles wrapped into -90..90 as the data log holds
// them, then unwrapped as the console does.
std::vector<TAngleSample> Swings(int Count, double RateDegPerHour, const std::function<double(int)>& Noise = nullptr) {
  std::vector<TAngleSample> Samples;
  TSwingPlaneUnwrapper Unwrapper;
  for (int I = 0; I < Count; ++I) {
    const double T = 1000 + Period * I;
    const double True = 70 + RateDegPerHour * T / 3600 + (Noise ? Noise(I) : 0);
    Samples.push_back({T, Unwrapper.Unwrap(std::remainder(True, 180.0))});
  }
  return Samples;
}

struct TFitCase {
  const char* Name;
  std::vector<TAngleSample> Samples;
  int Swings;
  double RateDegPerHour;  // NaN: no rate
};

TEST(RateFit, SlopeOfTheUnwrappedAngle) {
  const double NaN = std::nan("");
  std::vector<TFitCase> Cases;
  // a fast turn crosses +-90 many times within the run
  Cases.push_back({"across +-90", Swings(900, -11.85 * 60), 900, -11.85 * 60});
  Cases.push_back({"southern", Swings(900, 8.389), 900, 8.389});
  Cases.push_back({"equator", Swings(900, 0.0), 900, 0.0});
  {
    // two stretches with an hour's gap between them: still one line
    std::vector<TAngleSample> Gap = Swings(1800, -11.85);
    Gap.erase(Gap.begin() + 300, Gap.begin() + 1200);
    Cases.push_back({"gap", Gap, 900, -11.85});
  }
  {
    std::vector<TAngleSample> Bad = Swings(60, 5.0);
    Bad[3].AngleDeg = NaN;
    Bad[17].AngleDeg = INFINITY;
    Bad[40].TimeS = NaN;
    Cases.push_back({"non-finite skipped", Bad, 57, 5.0});
  }
  Cases.push_back({"too few", Swings(29, 5.0), 29, NaN});
  Cases.push_back({"just enough", Swings(30, 5.0), 30, 5.0});
  Cases.push_back({"none", {}, 0, NaN});
  {
    std::vector<TAngleSample> Same(40, TAngleSample{100, 3});
    Cases.push_back({"one instant", Same, 40, NaN});
  }
  for (const TFitCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRateFigure Figure = FitPrecessionRate(C.Samples);
    EXPECT_EQ(Figure.Swings, C.Swings);
    if (std::isnan(C.RateDegPerHour)) {
      EXPECT_FALSE(Figure.Known());
      EXPECT_TRUE(std::isnan(Figure.StdErrDegPerHour));
    } else {
      ASSERT_TRUE(Figure.Known());
      EXPECT_NEAR(Figure.RateDegPerHour, C.RateDegPerHour, 1e-6);
      EXPECT_NEAR(Figure.StdErrDegPerHour, 0, 1e-6);
    }
  }
}

// The swing-to-swing noise of the angle is correlated: each swing keeps most of the previous
// swing's error (the console's running average). The fitted rates' deviations from the truth,
// each divided by its stated error, must scatter with a spread near one over many such runs,
// where the error of independent swings would be several times too small; and the typical
// stated error must match the rates' real scatter.
TEST(RateFit, StandardErrorIsHonestForCorrelatedNoise) {
  std::mt19937 Random(12);
  std::normal_distribution<double> Kick(0, 0.05);
  constexpr int Runs = 300;
  double SumRate = 0, SumRate2 = 0, SumZ2 = 0;
  std::vector<double> Errors;
  for (int Run = 0; Run < Runs; ++Run) {
    double Wobble = 0;
    const std::vector<TAngleSample> Samples = Swings(900, -11.85, [&](int) {
      Wobble = 0.9 * Wobble + Kick(Random);
      return Wobble;
    });
    const TRateFigure Figure = FitPrecessionRate(Samples);
    ASSERT_TRUE(Figure.Known());
    SumRate += Figure.RateDegPerHour;
    SumRate2 += Figure.RateDegPerHour * Figure.RateDegPerHour;
    SumZ2 += std::pow((Figure.RateDegPerHour + 11.85) / Figure.StdErrDegPerHour, 2);
    Errors.push_back(Figure.StdErrDegPerHour);
  }
  const double Mean = SumRate / Runs;
  const double Scatter = std::sqrt(SumRate2 / Runs - Mean * Mean);
  std::nth_element(Errors.begin(), Errors.begin() + Runs / 2, Errors.end());
  const double TypicalError = Errors[Runs / 2];
  EXPECT_NEAR(Mean, -11.85, 3 * Scatter / std::sqrt(Runs));
  EXPECT_GT(TypicalError, 0.75 * Scatter);
  EXPECT_LT(TypicalError, 1.33 * Scatter);
  const double Spread = std::sqrt(SumZ2 / Runs);
  EXPECT_GT(Spread, 0.7);
  EXPECT_LT(Spread, 1.4);
}

TEST(RateFit, MomentsMergeAsIfAddedOneByOne) {
  const std::vector<TAngleSample> Samples = Swings(100, 3.0, [](int I) { return 0.1 * (I % 7); });
  TLineMoments Whole, First, Second;
  for (size_t I = 0; I < Samples.size(); ++I) {
    Whole.Add(Samples[I].TimeS, Samples[I].AngleDeg);
    (I < 37 ? First : Second).Add(Samples[I].TimeS, Samples[I].AngleDeg);
  }
  First.Merge(Second);
  EXPECT_EQ(First.N, Whole.N);
  EXPECT_NEAR(First.MeanT, Whole.MeanT, 1e-9);
  EXPECT_NEAR(First.MeanY, Whole.MeanY, 1e-9);
  EXPECT_NEAR(First.Ctt, Whole.Ctt, 1e-6 * Whole.Ctt);
  EXPECT_NEAR(First.Cty, Whole.Cty, 1e-6 * std::fabs(Whole.Cty));
  EXPECT_NEAR(First.Cyy, Whole.Cyy, 1e-6 * Whole.Cyy);
  TLineMoments Empty;
  Empty.Merge(First);
  EXPECT_EQ(Empty.N, Whole.N);
  First.Merge(TLineMoments{});
  EXPECT_EQ(First.N, Whole.N);
}

}  // namespace
