// The swing plane's stalls in the report: a plane that stands still for hours while the law
// would turn it is named a stall (where, from when to when, the minor axis), its hours are
// "stalled" and not counted off the law, and no stall is named where nothing says the plane
// should move. The end-to-end cases with the suspension's small pendulum are in
// precise_rows_test.cpp.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/precession_laws.h"
#include "report/report_figures.h"
#include "report/report_html.h"
#include "report/report_suspension.h"
#include "report/summary_json.h"
#include "support/time_zone.h"

namespace {

constexpr double StoodAtDeg = 100;

// Eight hours of data log records every 4 s from 2026-03-10 00:00 UTC, the plane turning at
// Foucault's rate for 50 degrees north and, when Stands, standing at StoodAtDeg (a jitter of a
// few tenths) from 02:00 to 05:30, then turning on. The swing stays flat (no minor axis), so that
// nothing explains a standing plane and its hours lie far off the law.
TReportInput StandingPlane(bool Stands) {
  TReportInput In;
  const TRealTimeMs Start = 1773100800000;  // 2026-03-10T00:00:00Z
  const double Rate = FoucaultRateDegPerHour(50);
  TDataLogRecord R;
  for (int K = 0; K < 8 * 900; ++K) {
    const double Hours = K * 4 / 3600.0;
    const double Moved = Stands ? (Hours < 2 ? Hours : Hours < 5.5 ? 2 : Hours - 3.5) : Hours;
    R.Time = Start + static_cast<TRealTimeMs>(K) * 4000;
    R.Value[ColAngle] = std::remainder(StoodAtDeg - 2 * Rate + Rate * Moved + 0.2 * std::sin(K * 0.7), 180.0);
    R.Value[ColMajor] = 230;
    R.Value[ColMinor] = 0;
    R.Value[ColTPC_C1] = R.Value[ColTPC_C2] = 20000;
    R.Value[ColTemp] = 215;
    R.Value[ColHygr] = 48;
    R.Value[ColBaro] = 10132;
    In.Swings.Add(R);
  }
  In.Files = 1;
  return In;
}

TEST(ReportStalls, AStandingPlaneIsAStallAndItsHoursAreNotOffTheLaw) {
  const TTimeZoneForTest Utc("UTC");
  struct TCase {
    const char* Name;
    double LatitudeDeg;
    bool Stands;
    const char* NoStallText;  // nullptr: one stall
  };
  const TCase Cases[] = {
      {"stands at 50 north", 50, true, nullptr},
      {"turns at 50 north", 50, false, "No stall: the swing plane never stood within 3° for 1 h."},
      {"stands, no latitude", NAN, true, "No stall is named: without a latitude"},
      // The law turns the plane 2.6 degrees an hour at 10 degrees: a plane turning so slowly
      // stands within the band for an hour by itself.
      {"stands at 10 north", 10, true, "No stall is named: at this latitude Foucault's law turns the plane 2.6°"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TReportInput In = StandingPlane(C.Stands);
    const TReportFigures F = ComputeReportFigures(In, C.LatitudeDeg);
    const TReportSuspension Su = ComputeReportSuspension(In.Swings, F.Stalls);
    const std::string Page = ReportHtml(In, F, {}, TReportContext{}, StallsHtml(F, Su, In.Zone));
    const nlohmann::json J = nlohmann::json::parse(SummaryJson(In, F, Su));
    EXPECT_NE(Page.find("<h2 id=\"stalls\">Stalls</h2>"), std::string::npos);
    if (C.NoStallText) {
      EXPECT_TRUE(F.Stalls.empty());
      EXPECT_TRUE(J["stall"].is_null());
      EXPECT_TRUE(J["stalls"].empty());
      EXPECT_NE(Page.find("<p id=\"stalls-none\">" + std::string(C.NoStallText)), std::string::npos);
      for (const auto& H : J["hourly"]) EXPECT_NE(H["verdict"], "stalled") << H["start"];
      continue;
    }
    // The stand from the quarter hour before 02:00 (the turning plane's last 3 degrees) to a
    // quarter or half hour after 05:30, when the plane has clearly turned on.
    ASSERT_EQ(F.Stalls.size(), 1u);
    const nlohmann::json& S = J["stall"];
    ASSERT_TRUE(S.is_object());
    EXPECT_EQ(J["stalls"].size(), 1u);
    EXPECT_EQ(J["stalls"][0], S);
    EXPECT_NEAR(S["azimuth_deg"].get<double>(), StoodAtDeg, 4.0);
    EXPECT_EQ(S["from"].get<std::string>().substr(0, 15), "2026-03-10T01:4");
    EXPECT_EQ(S["to"].get<std::string>().substr(0, 14), "2026-03-10T05:");
    EXPECT_GT(S["hours"].get<double>(), 3.9);
    EXPECT_LT(S["hours"].get<double>(), 4.4);
    EXPECT_NEAR(S["minor_axis_mm"].get<double>(), 0, 1e-9);
    EXPECT_EQ(S["ongoing"], false);
    // The plane's rate while it stood: a small part of the law's (the band's edges come in as it
    // enters and leaves).
    EXPECT_LT(std::fabs(S["rate_deg_per_h"].get<double>()), 0.2 * std::fabs(FoucaultRateDegPerHour(50)));
    EXPECT_EQ(S["held_by"], "an ellipse the drive or the support feeds");
    EXPECT_NE(Page.find("<table class=\"stalls\">"), std::string::npos);
    EXPECT_NE(Page.find("<td>2026-03-10T01:4"), std::string::npos);

    // 02:00 to 04:00 lie whole within the stall, 05:00 mostly, 01:00 a quarter: the four are
    // stalled, and though their rates of nothing (or half the law's) lie far off the law, none is
    // counted so.
    std::vector<std::string> Stalled;
    for (const auto& H : J["hourly"]) {
      const std::string Hour = H["start"].get<std::string>().substr(11, 5);
      SCOPED_TRACE(Hour);
      ASSERT_TRUE(H["withheld"].is_null());
      if (H["verdict"] == "stalled") {
        Stalled.push_back(Hour);
        EXPECT_TRUE(H["consistent_with_law"].is_null());
        // The hours the plane stood whole lie far off the law.
        if (Hour != "05:00") {
          EXPECT_GT(std::fabs(H["deviation_sigma"].get<double>()), 10);
        }
      } else {
        EXPECT_EQ(H["verdict"], "consistent with the law");
      }
    }
    EXPECT_EQ(Stalled, (std::vector<std::string>{"02:00", "03:00", "04:00", "05:00"}));
    EXPECT_NE(Page.find("8 of 8 clock hours with swings have figures; 0 are off the law by more than 3 sigma; 4 are "
                        "stalled"),
              std::string::npos);
    EXPECT_NE(Page.find("<td class=\"stalled\">stalled</td>"), std::string::npos);
  }
}

}  // namespace
