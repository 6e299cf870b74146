// The report's page at every span, from an hour to a year: plots that read (robust axes, the
// residual from the law, the minor axis on its own axis), drawings of bounded size, and figures
// with the digits their errors need.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "report/column_series.h"
#include "report/plot_ticks.h"
#include "report/report_figures.h"
#include "report/report_html.h"
#include "report/report_plots.h"
#include "report/robust_range.h"
#include "support/time_zone.h"

namespace {

// Swings from 2026-03-10 00:00 UTC every Step seconds, turning at Foucault's rate for 50°N, with
// a settling start: the first record's period is half a swing's and the ellipse starts wide.
TReportInput SwingsOver(double Hours, double Step) {
  TReportInput In;
  const TRealTimeMs Start = 1773100800000;  // 2026-03-10T00:00:00Z
  const double Rate = FoucaultRateDegPerHour(50);
  const int Count = static_cast<int>(Hours * 3600 / Step);
  In.Swings.Reserve(static_cast<size_t>(Count));
  TDataLogRecord R;
  for (int K = 0; K < Count; ++K) {
    const double T = K * Step;
    R.Time = Start + static_cast<TRealTimeMs>(T * 1000);
    R.Value[ColAngle] = std::remainder(30 + Rate * T / 3600 + 0.3 * std::sin(K * 0.7), 180.0);
    R.Value[ColMajor] = 230 - 0.2 * std::sin(T / 7000);
    // A settling ellipse, then -4.5 or +4.5 mm; its sign alternates so that Airy's rate is 0.
    R.Value[ColMinor] = K == 0 ? 0 : (K % 2 ? 1 : -1) * (K < 40 ? 250 - 4 * K : 4.5);
    const double Half = K == 0 ? 15000 : 20000 + 2 * std::sin(T / 43200);
    R.Value[ColTPC_C1] = R.Value[ColTPC_C2] = Half;
    R.Value[ColTemp] = 215 + 20 * std::sin(T / 86400 * 6.283);
    R.Value[ColHygr] = 48;
    R.Value[ColBaro] = 10132;
    In.Swings.Add(R);
  }
  In.Files = 1;
  return In;
}

// The texts between each From and the next To in Text.
std::vector<std::string> Between(const std::string& Text, const std::string& From, const std::string& To) {
  std::vector<std::string> Found;
  for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At)) {
    At += From.size();
    const size_t End = Text.find(To, At);
    if (End == std::string::npos) break;
    Found.push_back(Text.substr(At, End - At));
    At = End;
  }
  return Found;
}

// The value labels of a plot's y axis.
std::vector<double> YLabels(const std::string& Svg) {
  std::vector<double> V;
  for (const std::string& L : Between(Svg, "text-anchor=\"end\">", "</text>")) V.push_back(std::stod(L));
  return V;
}

// The points a drawing holds: the coordinates of its paths' commands.
size_t PathPoints(const std::string& Svg) {
  size_t N = 0;
  for (const std::string& D : Between(Svg, " d=\"", "\""))
    for (const char C : D) N += std::isalpha(static_cast<unsigned char>(C)) && C != 'Z' ? 1 : 0;
  return N;
}

const TReportPlot* Find(const std::vector<TReportPlot>& Plots, const std::string& Id) {
  for (const TReportPlot& P : Plots)
    if (P.Id == Id) return &P;
  return nullptr;
}

TEST(PageSpans, EveryPlotReadsAndStaysSmallFromAnHourToAYear) {
  const TTimeZoneForTest Utc("UTC");
  constexpr size_t MaxSvgBytes = 160'000, MaxPoints = 8 * 882;
  struct TCase {
    const char* Name;
    double Hours, Step;
    bool Angle;  // the angle itself is shown beside its residual
  } Cases[] = {
      {"an hour", 1, 4, true},         {"six hours", 6, 4, true},       {"a day", 24, 4, true},
      {"a month", 31 * 24, 20, false}, {"a year", 365 * 24, 60, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TReportInput In = SwingsOver(C.Hours, C.Step);
    const TReportFigures F = ComputeReportFigures(In, 50);
    const std::vector<TReportPlot> Plots = MakeReportPlots(In, F);
    EXPECT_EQ(Find(Plots, "plot-angle") != nullptr, C.Angle);
    ASSERT_NE(Find(Plots, "plot-residual"), nullptr);
    for (const TReportPlot& P : Plots) {
      SCOPED_TRACE(P.Id);
      EXPECT_LT(P.Svg.size(), MaxSvgBytes);
      EXPECT_LE(PathPoints(P.Svg), MaxPoints);
    }
    // The settling ellipse (250 mm) and the half swing (1.5 s) set no axis: they are marked at
    // the edge of axes that fit the -5..+5 mm and the 4 s.
    const std::vector<double> Minor = YLabels(Find(Plots, "plot-minor")->Svg);
    ASSERT_FALSE(Minor.empty());
    EXPECT_LE(*std::max_element(Minor.begin(), Minor.end()), 20);
    EXPECT_GE(*std::min_element(Minor.begin(), Minor.end()), -20);
    EXPECT_NE(Find(Plots, "plot-minor")->Svg.find("class=\"beyond\""), std::string::npos);
    const std::vector<double> Period = YLabels(Find(Plots, "plot-period-time")->Svg);
    ASSERT_FALSE(Period.empty());
    EXPECT_GT(*std::min_element(Period.begin(), Period.end()), 3.9);
    EXPECT_LT(*std::max_element(Period.begin(), Period.end()), 4.1);
    // The residual's axis is degrees, not the hundred thousand the angle spans in a year.
    const std::vector<double> Residual = YLabels(Find(Plots, "plot-residual")->Svg);
    ASSERT_FALSE(Residual.empty());
    EXPECT_LE(*std::max_element(Residual.begin(), Residual.end()) - *std::min_element(Residual.begin(), Residual.end()),
              50);
    // The page: no error shown as zero, and the whole year's page stays small.
    const std::string Page = ReportHtml(In, F, Plots, TReportContext{});
    for (const char* Zero : {"± 0.000<", "± 0.000 "}) {
      const size_t At = Page.find(Zero);
      EXPECT_EQ(At, std::string::npos) << Page.substr(At < 300 ? 0 : At - 300, 320);
    }
    EXPECT_LT(Page.size(), 1'500'000u);
  }
}

TEST(PlotFigures, AFigureKeepsTheDigitsItsErrorNeeds) {
  struct TCase {
    double Value, Error;
    const char* Text;
  } Cases[] = {
      {-11.84512, 0.00034, "-11.84512 ± 0.00034"},
      {-11.8451, 0.012, "-11.845 ± 0.012"},
      {-11.8451, 0.15, "-11.85 ± 0.15"},
      {-6.38, 690, "-6 ± 690"},
      {-11.845, NAN, "-11.845"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(FormatWithError(C.Value, C.Error), C.Text);
}

// The axis covers the bulk of the values: a few outliers and a settling start do not set it.
TEST(PlotFigures, ARobustRangeLeavesOutliersAndASettlingStart) {
  std::vector<float> V;
  for (int K = 0; K < 5400; ++K) V.push_back(K < 30 ? 250.0f - 8 * K : static_cast<float>(5 * std::sin(K * 0.01)));
  V[2000] = 1e6f;
  const TValueRange R = RobustRange(V);
  ASSERT_TRUE(R.Known);
  EXPECT_GE(R.Lo, -5.0);
  EXPECT_LE(R.Hi, 30.0);
  EXPECT_GE(R.Hi, 4.9);
  // Values all equal: a range around them, not a point.
  const TValueRange Flat = WithMargin(RobustRange(std::vector<float>(100, 4.0f)));
  EXPECT_LT(Flat.Lo, 4.0);
  EXPECT_GT(Flat.Hi, 4.0);
  EXPECT_FALSE(RobustRange(std::vector<float>(10, NAN)).Known);
}

// The period's line is each column's median: a half swing or a value far off moves it by nothing.
TEST(PlotFigures, EachColumnsMedianAndRunningSpread) {
  TColumnMedians M(0, 4, 2, 3.9, 4.1, 200);
  for (const double Y : {4.0, 4.01, 4.02, 3.0, 1e300}) M.Add(1, Y);  // column 0
  for (const double Y : {4.05, 4.05, 4.06}) M.Add(3, Y);             // column 1
  const std::vector<double> Medians = M.Medians();
  ASSERT_EQ(Medians.size(), 2u);
  EXPECT_NEAR(Medians[0], 4.01, 0.002);
  EXPECT_NEAR(Medians[1], 4.05, 0.002);
  EXPECT_TRUE(std::isnan(TColumnMedians(0, 1, 3, 0, 1).Medians()[1]));

  // A column of two swings borrows its neighbours' until the spread covers enough of them.
  TColumnSeries S(0, 10, 10);
  for (int K = 0; K < 100; ++K) S.Add(0.05 + 0.1 * K, K % 2 ? 1.0 : -1.0);
  std::vector<double> Lo, Hi;
  RunningSpread(S, 30, Lo, Hi);
  ASSERT_EQ(Lo.size(), 10u);
  for (size_t K = 0; K < 10; ++K) {
    EXPECT_NEAR(Hi[K] - Lo[K], 2.0, 0.1) << K;  // mean 0, standard deviation 1
    EXPECT_NEAR(Hi[K] + Lo[K], 0.0, 0.1) << K;
  }
}

}  // namespace
