// The suspension's figures in the console: fitted from the rows of the last day, at most once a
// minute of the rows' time however many swings come.

#include <gtest/gtest.h>

#include "console/suspension_monitor.h"

namespace {

TSwingRow RowAt(int64_t Ms) {
  TSwingRow R;
  R.RealTimeMs = Ms;
  R.AngleDeg = 30 - 11.85 * static_cast<double>(Ms) / 3.6e6;
  R.SemiMajorMm = 230;
  R.SemiMinorMm = 0.1;
  R.PeriodS = 4;
  R.TemperatureC = 20;
  return R;
}

TEST(SuspensionMonitor, RefitsOnceAMinuteAndKeepsADay) {
  TSuspensionMonitor M;
  int Changed = 0;
  for (int64_t Ms = 0; Ms <= 180'000; Ms += 4000) Changed += M.Add(RowAt(Ms)) ? 1 : 0;
  EXPECT_EQ(Changed, 4);  // at 0, 60, 120 and 180 s
  EXPECT_EQ(M.Fits(), 4u);
  EXPECT_EQ(M.Rows(), 46u);
  // Three minutes are far from the 90 degrees of azimuth the figures need: withheld with a reason.
  EXPECT_TRUE(std::isnan(M.Figures().AnisotropyPpm));
  EXPECT_FALSE(M.Figures().AnisotropyReason.empty());

  // A day later the old rows are gone; a clock set back starts over.
  M.Add(RowAt(180'000 + TSuspensionMonitor::KeptMs + 1));
  EXPECT_EQ(M.Rows(), 1u);
  M.Add(RowAt(1000));
  EXPECT_EQ(M.Rows(), 1u);
}

}  // namespace
