// Runs through the nights the clocks change, logged as the console logs them, in local time:
// the report turns them into real time, so the whole run's rate is that of its hours.

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "analysis/data_log_zone.h"
#include "analysis/precession_laws.h"
#include "log_writer.h"
#include "report_rig.h"
#include "support/time_zone.h"

namespace {

// The local time of a real moment in the zone of this process.
TLocalTime LocalAt(TRealTimeMs Moment) {
  const std::time_t Seconds = static_cast<std::time_t>(Moment / 1000);
  std::tm T{};
  ::localtime_r(&Seconds, &T);
  return {T.tm_year + 1900, T.tm_mon + 1, T.tm_mday, T.tm_hour, T.tm_min, T.tm_sec, static_cast<int>(Moment % 1000)};
}

TEST(DaylightSaving, TheWholeRunTurnsAtTheRateOfItsHours) {
  const TTimeZoneForTest Berlin("Europe/Berlin");
  const double Rate = FoucaultRateDegPerHour(52);
  struct TCase {
    const char* Name;
    TRealTimeMs Start;    // 00:00 local
    TRealTimeMs Restart;  // the console restarted (a new set of files)
    std::vector<std::string> HourStarts;
    const char* From;  // --from, local
    const char* FirstFrom;
  } Cases[] = {
      {"autumn",
       *LogTimeOf(2026, 10, 24, 22, 0, 0, 0),
       *LogTimeOf(2026, 10, 25, 1, 40, 0, 0),  // 02:40 the second time
       {"2026-10-25T00:00:00.000+02:00", "2026-10-25T01:00:00.000+02:00", "2026-10-25T02:00:00.000+02:00",
        "2026-10-25T02:00:00.000+01:00", "2026-10-25T03:00:00.000+01:00", "2026-10-25T04:00:00.000+01:00",
        "2026-10-25T05:00:00.000+01:00", "2026-10-25T06:00:00.000+01:00"},
       "2026-10-25T03:00",
       "2026-10-25T03:00:00.000+01:00"},
      {"spring",
       *LogTimeOf(2026, 3, 28, 23, 0, 0, 0),
       *LogTimeOf(2026, 3, 29, 2, 0, 0, 0),  // 04:00 summer time
       {"2026-03-29T00:00:00.000+01:00", "2026-03-29T01:00:00.000+01:00", "2026-03-29T03:00:00.000+02:00",
        "2026-03-29T04:00:00.000+02:00", "2026-03-29T05:00:00.000+02:00", "2026-03-29T06:00:00.000+02:00",
        "2026-03-29T07:00:00.000+02:00", "2026-03-29T08:00:00.000+02:00"},
       "2026-03-29T03:00",
       "2026-03-29T03:00:00.000+02:00"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Eight hours of swings every 4 s at Foucault's rate for 52 degrees north.
    TTempDir Dir;
    TLogWriter W(Dir.Str());
    W.NewSet(LocalAt(C.Start));
    constexpr int Swings = 8 * 900;
    for (int K = 0; K < Swings; ++K) {
      const TRealTimeMs Moment = C.Start + 4000LL * K;
      if (Moment == C.Restart) W.NewSet(LocalAt(Moment));
      W.Swing(LocalAt(Moment), 150 + Rate * 4.0 * K / 3600);
    }
    TTempDir Out;
    const TReportResult R = RunReportWith({"--latitude", "52", W.Folder()}, Out.Path() / "r");
    ASSERT_EQ(R.Status, 0) << R.Err;
    const nlohmann::json J = R.Summary();
    EXPECT_EQ(J["files"], 2);
    EXPECT_EQ(J["records"], Swings);
    EXPECT_DOUBLE_EQ(J["span_hours"].get<double>(), 8.0 - 4.0 / 3600);
    EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Rate, 0.002 * std::fabs(Rate));
    EXPECT_NEAR(J["deviation_percent"].get<double>(), 0, 0.2);
    std::vector<std::string> Starts;
    for (const auto& H : J["hourly"]) {
      Starts.push_back(H["start"]);
      EXPECT_EQ(H["n"], 900) << H["start"];
      EXPECT_NEAR(H["rate_deg_per_h"].get<double>(), Rate, 0.05 * std::fabs(Rate)) << H["start"];
    }
    EXPECT_EQ(Starts, C.HourStarts);
    // swings.csv: every record once, in real-time order, each time with its offset.
    const auto Rows = R.Csv("swings.csv");
    ASSERT_EQ(Rows.size(), static_cast<size_t>(Swings) + 1);
    const TLocalZone Zone;
    for (int K = 0; K < Swings; ++K)
      ASSERT_EQ(Rows[static_cast<size_t>(K) + 1][0], Zone.FormatIso(C.Start + 4000LL * K));
    EXPECT_EQ(XmlLint(R.Folder / "report.html"), "");

    // --from in local time.
    const TReportResult Cut = RunReportWith({"--latitude", "52", "--from", C.From, W.Folder()}, Out.Path() / "cut");
    ASSERT_EQ(Cut.Status, 0) << Cut.Err;
    EXPECT_EQ(Cut.Summary()["first"], C.FirstFrom);
  }
}

}  // namespace
