#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "report/column_series.h"
#include "report/plot_ticks.h"
#include "report/svg_plot.h"
#include "support/time_zone.h"

namespace {

TEST(ColumnSeries, EachColumnKeepsItsLeastGreatestAndMean) {
  TColumnSeries S(0, 10, 5);  // columns 2 wide
  for (const auto& [X, Y] : std::initializer_list<std::pair<double, double>>{
           {0, 1}, {1.9, 5}, {1, 3}, {10, 7}, {9.5, -1}, {-0.1, 100}, {10.1, 100}, {4, NAN}, {NAN, 4}, {5, INFINITY}})
    S.Add(X, Y);
  EXPECT_EQ(S.Column(0).Count, 3u);
  EXPECT_EQ(S.Column(0).Min, 1);
  EXPECT_EQ(S.Column(0).Max, 5);
  EXPECT_EQ(S.Column(0).Mean(), 3);
  EXPECT_EQ(S.Column(1).Count, 0u);  // x outside, and values that are not finite, are left out
  EXPECT_EQ(S.Column(2).Count, 0u);
  EXPECT_EQ(S.Column(4).Count, 2u);  // the right end belongs to the last column
  EXPECT_EQ(S.Column(4).Min, -1);
  EXPECT_DOUBLE_EQ(S.ColumnX(0), 1);
}

TEST(PlotTicks, RoundValuesCoveringTheData) {
  struct TCase {
    double Min, Max;
    double First, Last, Step;
    const char* FirstLabel;
  } Cases[] = {
      {0, 1, 0, 1, 0.2, "0.0"},
      {-11.93, -11.81, -11.94, -11.80, 0.02, "-11.94"},
      {1013.2, 1016.8, 1013, 1017, 1, "1013"},
      {43, 43, 40, 46, 1, "40"},  // one value: a range around it
      {-0.3, 0.4, -0.4, 0.4, 0.2, "-0.4"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Min) + ".." + std::to_string(C.Max));
    double Min = C.Min, Max = C.Max;
    const std::vector<TTick> T = ValueTicks(Min, Max, 6);
    ASSERT_GE(T.size(), 2u);
    EXPECT_NEAR(T.front().Value, C.First, 1e-9);
    EXPECT_NEAR(T.back().Value, C.Last, 1e-9);
    EXPECT_NEAR(T[1].Value - T[0].Value, C.Step, 1e-9);
    EXPECT_EQ(T.front().Label, C.FirstLabel);
    EXPECT_LE(Min, C.Min);
    EXPECT_GE(Max, C.Max);
  }
  EXPECT_EQ(FormatNumber(-0.0001, 2), "0.00");  // no "-0.00"
  EXPECT_EQ(FormatNumber(NAN, 2), "unknown");
}

// An axis of azimuths keeps its 0..180 degrees and is marked every 30, not widened to 200.
TEST(PlotTicks, StepTicksKeepTheRange) {
  const std::vector<TTick> T = StepTicks(0, 180, 30);
  ASSERT_EQ(T.size(), 7u);
  EXPECT_EQ(T.front().Label, "0");
  EXPECT_EQ(T.back().Label, "180");
  EXPECT_EQ(StepTicks(-10, 95, 30).front().Label, "0");
  EXPECT_TRUE(StepTicks(0, 180, 0).empty());
  EXPECT_TRUE(StepTicks(NAN, 180, 30).empty());
}

TEST(PlotTicks, TimeAxesInClockTimesDaysOrMonths) {
  const TTimeZoneForTest Utc("UTC");
  const TLocalZone Zone;
  const auto At = [](int Mo, int D, int H, int Mi) { return *LogTimeOf(2026, Mo, D, H, Mi, 0, 0); };
  struct TCase {
    TLogTimeMs From, To;
    std::string First, First2, Second;
  } Cases[] = {
      // Six hours from 09:10: every hour, the date under the first.
      {At(3, 10, 9, 10), At(3, 10, 15, 10), "10:00", "2026-03-10", "11:00"},
      // Across midnight the new date appears under 00:00.
      {At(3, 10, 22, 0), At(3, 11, 2, 0), "22:00", "2026-03-10", "23:00"},
      // Ten days: days, the year under the first.
      {At(3, 1, 12, 0), At(3, 11, 0, 0), "03-02", "2026", "03-04"},
      // A year: every other month, the year with the first.
      {At(1, 1, 0, 0), At(12, 31, 23, 59), "2026-03", "", "05"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.First);
    const std::vector<TTick> T = TimeTicks(C.From, C.To, Zone, 7);
    ASSERT_GE(T.size(), 3u);
    EXPECT_LE(T.size(), 12u);
    EXPECT_EQ(T[0].Label, C.First);
    EXPECT_EQ(T[0].Label2, C.First2);
    EXPECT_EQ(T[1].Label, C.Second);
    for (const TTick& K : T) {
      EXPECT_GE(K.Value, C.From);
      EXPECT_LE(K.Value, C.To);
    }
  }
  const std::vector<TTick> Night = TimeTicks(At(3, 10, 22, 0), At(3, 11, 2, 0), Zone, 7);
  EXPECT_EQ(Night[2].Label, "00:00");
  EXPECT_EQ(Night[2].Label2, "2026-03-11");
}

// Where the clocks change, the axis runs on in real time and its labels are the local clock's:
// the hour skipped in spring is not marked, the hour repeated in autumn is marked once.
TEST(PlotTicks, TimeAxesAcrossAChangeOfDaylightSaving) {
  const TTimeZoneForTest Berlin("Europe/Berlin");
  const TLocalZone Zone;
  const auto Utc = [](int Mo, int D, int H) { return *LogTimeOf(2026, Mo, D, H, 0, 0, 0); };
  struct TCase {
    const char* Name;
    TRealTimeMs From, To;  // 23:00 local the evening before to 05:00 local
    std::vector<std::string> Labels;
    TRealTimeMs TwoToThree;  // from the tick before 03:00 to 03:00
  } Cases[] = {
      {"spring", Utc(3, 28, 22), Utc(3, 29, 3), {"23:00", "00:00", "01:00", "03:00", "04:00", "05:00"}, MsPerHour},
      {"autumn",
       Utc(10, 24, 21),
       Utc(10, 25, 4),
       {"23:00", "00:00", "01:00", "02:00", "03:00", "04:00", "05:00"},
       2 * MsPerHour},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<TTick> T = TimeTicks(C.From, C.To, Zone, 8);
    std::vector<std::string> Labels;
    for (size_t K = 0; K < T.size(); ++K) {
      Labels.push_back(T[K].Label);
      if (K > 0) {
        EXPECT_GT(T[K].Value, T[K - 1].Value);
      }
    }
    ASSERT_EQ(Labels, C.Labels);
    const size_t Three = static_cast<size_t>(std::find(Labels.begin(), Labels.end(), "03:00") - Labels.begin());
    EXPECT_EQ(T[Three].Value - T[Three - 1].Value, static_cast<double>(C.TwoToThree));
    EXPECT_EQ(T[0].Value, static_cast<double>(C.From));
  }
}

// However many swings lie behind it, a plot holds one stroke per pixel column at most.
TEST(SvgPlot, ADrawingStaysSmallWhateverTheNumberOfPoints) {
  size_t Sizes[2] = {0, 0};
  int Run = 0;
  for (const int Points : {1000, 2'000'000}) {
    TColumnSeries S(0, 1, TSvgPlot::PlotWidth);
    for (int K = 0; K < Points; ++K) S.Add(static_cast<double>(K) / Points, std::sin(K * 0.001) * 100);
    TSvgPlot P("plot-test", "A <test> & more", "x (s)", "y (mm)");
    P.SetXRange(0, 1);
    P.AddBand("sine & co", "#1f5fbf", S);
    const std::string Svg = P.Svg();
    Sizes[Run++] = Svg.size();
    EXPECT_NE(Svg.find("A &lt;test&gt; &amp; more"), std::string::npos);
    EXPECT_NE(Svg.find(">sine &amp; co<"), std::string::npos);
    EXPECT_NE(Svg.find(">x (s)<"), std::string::npos);
    EXPECT_NE(Svg.find(">y (mm)<"), std::string::npos);
  }
  EXPECT_LT(Sizes[1], 100'000u);
  EXPECT_LT(Sizes[1], 2 * Sizes[0]);
}

TEST(SvgPlot, AnEmptyPlotSaysSoAndStillHasItsAxes) {
  const TTimeZoneForTest Utc("UTC");
  const TLocalZone Zone;
  TSvgPlot P("plot-empty", "Period", "local time", "period (s)", &Zone);
  P.SetXRange(static_cast<double>(*LogTimeOf(2026, 3, 10, 9, 0, 0, 0)),
              static_cast<double>(*LogTimeOf(2026, 3, 10, 15, 0, 0, 0)));
  P.AddBand("period", "#7b3fa0", TColumnSeries(0, 1, 10));
  P.SetEmptyNote("no swing with both centre-pass times");
  const std::string Svg = P.Svg();
  EXPECT_NE(Svg.find("no swing with both centre-pass times"), std::string::npos);
  EXPECT_NE(Svg.find(">12:00<"), std::string::npos);
  EXPECT_NE(Svg.find(">period (s)<"), std::string::npos);
}

// Text from the logs (file names, quoted tokens) may hold any bytes; what goes into the page is
// well-formed XML and keeps every valid character.
TEST(SvgPlot, XmlEscapeKeepsUtf8AndReplacesWhatIsNot) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  struct TCase {
    std::string Text, Escaped;
  } Cases[] = {
      {"a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
      {"tab\tcr\rbell\x07", "tab\tcr?bell?"},
      {"°/h ± 52° Nord – ok 𝜋", "°/h ± 52° Nord – ok 𝜋"},  // two, three and four bytes
      {"a\xff"
       "b",
       "a" + R + "b"},          // a byte that never begins a character
      {"\x80", R},              // a lone continuation byte
      {"a\xC3", "a" + R},       // cut at the end
      {"\xC3(", R + "("},       // cut by an ASCII byte, which stays
      {"\xE2\x82", R},          // three bytes cut after two
      {"\xC0\xAF", R + R},      // overlong '/' (C0 never begins one)
      {"\xE0\x80\xAF", R},      // overlong in three bytes
      {"\xED\xA0\x80", R},      // a surrogate
      {"\xF4\x90\x80\x80", R},  // beyond U+10FFFF
      {"\xEF\xBF\xBE", R},      // U+FFFE is no character of XML
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(XmlEscape(C.Text), C.Escaped);
  }
}

}  // namespace
