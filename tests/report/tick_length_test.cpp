// A data log's pass times count the controller's ticks: --tick-length turns them into seconds, so
// a long pendulum's controller that counts slowly gives the report its true period, and with it
// Airy's rate of its ellipse.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "analysis/precession_laws.h"
#include "raw_log.h"
#include "report_rig.h"

namespace {

TEST(ReportTickLength, TurnsTheLogsTicksIntoSeconds) {
  // Two hours of one pendulum: 20000 ticks a half swing, a swing record every 16 s.
  TTempDir Logs;
  std::string Text = RawHeader(RawStamp(0));
  for (int K = 1; K <= 450; ++K) Text += RawRecord(RawStamp(16.0 * K), 40 - 11.0 * 16 * K / 3600, 3, 230, 20000);
  std::ofstream(Logs.Str() + "26-03-10_00.log") << Text;

  // The same ticks are 4 s at 100 us, 16 s at 400 us: Airy's rate falls with the fifth power.
  const struct {
    std::vector<std::string> Tick;
    double PeriodS;
  } Cases[] = {{{}, 4}, {{"--tick-length", "100"}, 4}, {{"--tick-length", "400"}, 16}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.PeriodS);
    TTempDir Out;
    std::vector<std::string> Arguments = C.Tick;
    for (const std::string& A : {std::string("--latitude"), std::string("50"), Logs.Str()}) Arguments.push_back(A);
    const TReportResult R = RunReportWith(Arguments, Out.Path() / "r");
    ASSERT_EQ(R.Status, 0) << R.Err;
    const double Airy = AiryRateDegPerHour(0.230, 0.003, C.PeriodS);
    EXPECT_NEAR(std::fabs(R.Summary()["airy_deg_per_h"].get<double>()), std::fabs(Airy), 1e-3 * std::fabs(Airy));
  }
  const TParsedReportOptions Bad = ParseReportOptions({"--tick-length", "150", "x"});
  EXPECT_EQ(Bad.Error, "--tick-length wants 100, 200 or 400 microseconds, not \"150\"");
  EXPECT_EQ(ParseReportOptions({"x", "--tick-length"}).Error, "--tick-length needs a value");
  EXPECT_NE(ReportUsage("precessa-report").find("--tick-length US"), std::string::npos);
}

}  // namespace
