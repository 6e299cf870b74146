// The demo set made for a pendulum: the built-in text at 4 s and 100 us, its timing lines made
// for other periods and ticks, and its resonance clock at half the pendulum's period.

#include "processing/demo_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/demo_parameter_text.h"

namespace {

std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Begin = 0;
  while (Begin < Text.size()) {
    const size_t End = std::min(Text.find('\n', Begin), Text.size());
    Lines.push_back(Text.substr(Begin, End - Begin));
    Begin = End + 1;
  }
  return Lines;
}

std::string Made(double PeriodS, int Tick) {
  std::string Text, Error;
  EXPECT_TRUE(DemoParameterLines(DemoParameterText, PeriodS, Tick, Text, Error)) << Error;
  return Text;
}

TEST(DemoParameters, FourSecondsAtTheDefaultTickAreTheBuiltInSet) {
  EXPECT_EQ(Made(4, 100), DemoParameterText);
}

// Lines 2, 3 (drive), 8..11 (centre windows), 13..16 (rim windows), 21 (capacitive width), 24
// and 25 (dividers); every other line as in the built-in set.
TEST(DemoParameters, TimingLinesFollowThePeriodAndTick) {
  const struct {
    double PeriodS;
    int Tick;
    std::vector<std::string> Timing;
  } Cases[] = {
      {16,
       200,
       {"1300", "80", "38000", "42000", "38000", "42000", "7000", "11000", "29000", "33000", "70", "62000", "60"}},
      {16,
       400,
       {"650", "40", "19000", "21000", "19000", "21000", "3500", "5500", "14500", "16500", "35", "62000", "60"}},
      // A quarter of a tick rounds half to even.
      {2.5,
       100,
       {"406", "25", "11875", "13125", "11875", "13125", "2188", "3438", "9062", "10312", "22", "29062", "20"}},
      {12,
       100,
       {"1950", "120", "57000", "63000", "57000", "63000", "10500", "16500", "43500", "49500", "105", "46500", "60"}},
  };
  const int TimingLines[] = {2, 3, 8, 9, 10, 11, 13, 14, 15, 16, 21, 24, 25};
  const std::vector<std::string> Base = LinesOf(DemoParameterText);
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.PeriodS) + " s at " + std::to_string(C.Tick) + " us");
    std::vector<std::string> Expected = Base;
    for (size_t K = 0; K < C.Timing.size(); ++K) Expected[TimingLines[K] - 1] = C.Timing[K];
    EXPECT_EQ(LinesOf(Made(C.PeriodS, C.Tick)), Expected);
  }
}

// The resonance clock of the default frequency word ticks twice a period, divider T5 within 16 bits.
TEST(DemoParameters, ResonanceClockAtHalfThePeriod) {
  for (const double PeriodS : {2.5, 3.0, 4.0, 7.3, 12.0, 16.0}) {
    const std::vector<std::string> Lines = LinesOf(Made(PeriodS, PeriodS > 12.4 ? 200 : 100));
    const double T5 = std::stod(Lines[23]), Final = std::stod(Lines[24]);
    EXPECT_LE(T5, 65535) << PeriodS;
    const double Hz = 4992905.0 * std::stod(Lines[22]) / 268435456.0 / T5 / Final;
    EXPECT_NEAR(1 / Hz, PeriodS / 2, 1e-4 * PeriodS) << PeriodS;
  }
}

TEST(DemoParameters, RefusesWhatItCannotMake) {
  std::string Text = "kept", Error;
  EXPECT_FALSE(DemoParameterLines(DemoParameterText, 16, 100, Text, Error));
  EXPECT_EQ(Error, "a period of 16 s does not fit ticks of 100 us");
  std::string Broken = DemoParameterText;
  Broken.replace(Broken.find("\n650\n"), 5, "\nfast\n");
  EXPECT_FALSE(DemoParameterLines(Broken, 8, 200, Text, Error));
  EXPECT_EQ(Error, "line 2 of the demo set is not a whole number");
  EXPECT_FALSE(DemoParameterLines("1\n650\n", 8, 200, Text, Error));
  EXPECT_EQ(Error, "line 3 of the demo set is not a whole number");
}

}  // namespace
