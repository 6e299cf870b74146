// The sign of precessa_semi_minor_axis_meters against the simulator's truth: positive while the
// bob circulates counter-clockwise seen from above, as the data log's Minor column, the precise
// rows, the report and --sim-ellipse count it, whatever the swing's azimuth; and its HELP says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/simulated_rig.h"
#include "serve/serve_feed.h"
#include "serve/serve_metrics.h"
#include "sim/pendulum_orbit.h"

namespace {

double MetricValue(const std::vector<TMetricFamily>& Families, const std::string& Name) {
  for (const TMetricFamily& F : Families)
    if (F.Name == Name && !F.Samples.empty()) return F.Samples.front().Value;
  return std::nan("");
}

TEST(MinorAxisMetric, PositiveWhileTheBobCirculatesCounterClockwise) {
  // The sense is the bob's own, whatever the hemisphere or a support stiffer along one azimuth.
  const struct {
    double EllipseMm, AzimuthDeg, LatitudeDeg = 47, AnisotropyPpm = 0, StiffAzimuthDeg = 0;
  } Cases[] = {{5, 75}, {-5, 75}, {5, 160}, {-5, 20}, {-8, 130, -33, 10, 30}, {4, 45, 61, 10, 100}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "ellipse " << C.EllipseMm << " mm at " << C.AzimuthDeg << " deg, latitude "
                                    << C.LatitudeDeg << ", anisotropy " << C.AnisotropyPpm << " ppm");
    TPendulumOptions P;
    P.LatitudeDeg = C.LatitudeDeg;
    P.AzimuthDeg = C.AzimuthDeg;
    P.EllipseMm = C.EllipseMm;
    P.AnisotropyPpm = C.AnisotropyPpm;
    P.AnisotropyAzimuthDeg = C.StiffAzimuthDeg;
    TSimulatedRun Run(P);
    TServeFeed Feed(Run.Console, nullptr);
    Run.RunSeconds(480);
    const double TruthMm = OrbitOf(Run.Simulator->Controller().Pendulum()).SemiMinorMm;
    ASSERT_GT(std::fabs(TruthMm), 2.0);
    ASSERT_EQ(TruthMm > 0, C.EllipseMm > 0);  // the simulator's own sense

    const std::vector<TMetricFamily> Families = ServeMetrics(Feed.Take(0, false), 0);
    const double MetricMm = MetricValue(Families, "precessa_semi_minor_axis_meters") * 1000.0;
    EXPECT_NEAR(MetricMm, TruthMm, 0.3 * std::fabs(TruthMm));
    // The data log's last record says the same, to its whole millimetres.
    const auto Records = Run.Records();
    ASSERT_FALSE(Records.empty());
    EXPECT_NEAR(Records.back().Field[FieldMinor], TruthMm, 0.3 * std::fabs(TruthMm) + 0.5);
  }
  TServeSnapshot Recorded;
  Recorded.HaveRecord = true;
  const std::string Text = FormatMetricsText(ServeMetrics(Recorded, 0));
  EXPECT_THAT(Text, testing::HasSubstr("# HELP precessa_semi_minor_axis_meters Signed semi-minor axis of the swing "
                                       "ellipse, as the data log's Minor column: positive while the bob circulates "
                                       "counter-clockwise seen from above, negative clockwise.\n"));
}

}  // namespace
