// The report's files from small logs written by the console's logging unit.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "analysis/precession_laws.h"
#include "log_writer.h"
#include "report_rig.h"
#include "support/time_zone.h"

namespace {

namespace fs = std::filesystem;

// Three hours of swings every 4 s turning at Rate degrees per hour, in two sets of files split
// at midnight, with a few markers and a missed pass.
struct TThreeHours {
  explicit TThreeHours(double Rate) {
    TLogWriter W(Dir.Str());
    const TLocalTime Start{2026, 3, 9, 22, 30, 0, 0};
    W.NewSet(Start);
    W.Marker(Start, "Drive Enabled");
    W.Marker(Start, "Talk On");
    for (int K = 1; K <= 2700; ++K) {
      const TLocalTime T = After(Start, 4.0 * K);
      if (T.Day != Start.Day && W.DataLog().find("26-03-10") == std::string::npos) W.NewSet(T);
      if (K == 1000) W.Marker(T, "Center Pass Cap Missed");
      W.Swing(T, 150 + Rate * 4.0 * K / 3600, 230, 0, 200 + K / 100);
      ++Records;
    }
    Folder = W.Folder();
  }
  // Local time here is UTC, whatever the machine's zone, so the times shown are those logged.
  TTimeZoneForTest Utc{"UTC"};
  TTempDir Dir;
  std::string Folder;
  int Records = 0;
};

TEST(ReportOutputs, SummaryCsvAndPageOfARunAcrossMidnight) {
  const double Rate = FoucaultRateDegPerHour(50);
  TThreeHours Logs(Rate);
  TTempDir Out;
  const TReportResult R = RunReportWith({"--latitude", "50", Logs.Folder}, Out.Path() / "r");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(R.Err, "");

  const nlohmann::json J = R.Summary();
  for (const char* Key : {"records", "first", "last", "span_hours", "latitude_deg", "rate_deg_per_h",
                          "rate_stderr_deg_per_h", "foucault_deg_per_h", "airy_deg_per_h", "expected_deg_per_h",
                          "deviation_percent", "hourly", "missed_passes", "markers", "bad_lines"})
    EXPECT_TRUE(J.contains(Key)) << Key;
  EXPECT_EQ(J["records"], Logs.Records);
  EXPECT_EQ(J["first"], "2026-03-09T22:30:04.000+00:00");
  EXPECT_EQ(J["last"], "2026-03-10T01:30:00.000+00:00");
  EXPECT_DOUBLE_EQ(J["span_hours"].get<double>(), 3.0 - 4.0 / 3600);
  EXPECT_EQ(J["latitude_deg"], 50.0);
  // The angles are logged in whole degrees and wrap at 180; the rate comes back all the same.
  EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Rate, 0.002 * std::fabs(Rate));
  EXPECT_LT(J["rate_stderr_deg_per_h"].get<double>(), 0.02);
  EXPECT_NEAR(J["foucault_deg_per_h"].get<double>(), Rate, 1e-12);
  EXPECT_EQ(J["airy_deg_per_h"], 0.0);  // a flat swing
  EXPECT_NEAR(J["deviation_percent"].get<double>(), 0, 0.2);
  EXPECT_EQ(J["missed_passes"], 1);
  EXPECT_EQ(J["markers"], 3);  // Drive Enabled, Talk On, the miss; the header lines are not markers
  EXPECT_TRUE(J["bad_lines"].empty());
  // Four clock hours: 22:30-23:00, 23, 00, 01:00-01:30.
  ASSERT_EQ(J["hourly"].size(), 4u);
  EXPECT_EQ(J["hourly"][0]["start"], "2026-03-09T22:00:00.000+00:00");
  EXPECT_EQ(J["hourly"][1]["n"], 900);
  EXPECT_EQ(J["hourly"][3]["start"], "2026-03-10T01:00:00.000+00:00");
  for (const auto& H : J["hourly"]) EXPECT_NEAR(H["rate_deg_per_h"].get<double>(), Rate, 0.05 * std::fabs(Rate));

  // swings.csv: a header and one row per record, in time order, numbers as numbers.
  const auto Rows = R.Csv("swings.csv");
  ASSERT_EQ(Rows.size(), static_cast<size_t>(Logs.Records) + 1);
  EXPECT_EQ(Rows[0][0], "time");
  EXPECT_EQ(Rows[0][1], "Status");
  EXPECT_EQ(Rows[0][20], "Angle");
  EXPECT_EQ(Rows[0][27], "Baro");
  EXPECT_EQ(Rows[1][0], "2026-03-09T22:30:04.000+00:00");
  EXPECT_EQ(Rows[1][1], "773");  // 0x305
  EXPECT_EQ(Rows[1][20], "150");
  EXPECT_EQ(Rows[1][27], "10132");
  for (size_t K = 2; K < Rows.size(); ++K) ASSERT_LT(Rows[K - 1][0], Rows[K][0]) << K;
  // markers.csv: time and text.
  const auto Markers = R.Csv("markers.csv");
  ASSERT_EQ(Markers.size(), 4u);
  EXPECT_EQ(Markers[0], (std::vector<std::string>{"time", "text"}));
  EXPECT_EQ(Markers[1], (std::vector<std::string>{"2026-03-09T22:30:00.000+00:00", "Drive Enabled"}));

  // The page: well-formed, every plot in it, nothing fetched from outside.
  EXPECT_EQ(XmlLint(R.Folder / "report.html"), "");
  const std::string Page = R.File("report.html");
  for (const std::string& Id : ReportPlotIds())
    EXPECT_NE(Page.find("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"" + Id + "\""),
              std::string::npos)
        << Id;
  EXPECT_EQ(XmlLint(R.Folder / "report.html", "--xpath \"count(//*[local-name()='svg'])\""),
            std::to_string(ReportPlotIds().size()) + "\n");
  for (const char* Outside : {"src=", "@import", "url(http"})
    EXPECT_EQ(Page.find(Outside), std::string::npos) << Outside;
  // Links only within the page: its contents.
  for (size_t At = Page.find("href="); At != std::string::npos; At = Page.find("href=", At + 1))
    EXPECT_EQ(Page.compare(At, 7, "href=\"#"), 0) << Page.substr(At, 40);
  for (const char* Unit : {"angle (°)", "rate (°/h)", "semi-major axis (mm)", "semi-minor axis (mm)", "residual (°)",
                           "period (s)", "temperature (°C)", "humidity (%)", "pressure (hPa)", "count per hour"})
    EXPECT_NE(Page.find(Unit), std::string::npos) << Unit;
}

TEST(ReportOutputs, TheLatitudeComesFromTheCommandLineOrSiteTxtOrStaysUnknown) {
  TThreeHours Logs(-11.0);
  struct TCase {
    const char* Site;  // Site.txt beside the logs, or null
    std::vector<std::string> Options;
    std::optional<double> Latitude;
    const char* Told = "";  // on stderr when the latitude is unknown
  } Cases[] = {
      {nullptr, {}, std::nullopt, "no latitude (--latitude or Site.txt)"},
      {"Latitude_deg=47.5\n", {}, 47.5},
      {"\nLatitude_deg=-33.9\r\n", {}, -33.9},
      {"Latitude_deg=47.5\n", {"--latitude", "52"}, 52.0},
      // Not the console's form, or no latitude: told, and unknown.
      {"Latitude: 47.5\n", {}, std::nullopt, "Site.txt line 1 is not \"Latitude_deg=<degrees>\""},
      {"Latitude_deg=95\n", {}, std::nullopt, "Site.txt has no latitude in -90..90"},
  };
  int Run = 0;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Site ? C.Site : "no Site.txt");
    fs::remove(Logs.Folder + "Site.txt");
    if (C.Site) std::ofstream(Logs.Folder + "Site.txt") << C.Site;
    TTempDir Out;
    std::vector<std::string> Arguments = C.Options;
    Arguments.push_back(Logs.Folder);
    const TReportResult R = RunReportWith(Arguments, Out.Path() / std::to_string(++Run));
    ASSERT_EQ(R.Status, 0) << R.Err;
    const nlohmann::json J = R.Summary();
    // Without a latitude the laws' rates are null, the measured rate is still there.
    EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), -11.0, 0.05);
    if (C.Latitude) {
      EXPECT_NEAR(J["latitude_deg"].get<double>(), *C.Latitude, 1e-12);
      EXPECT_NEAR(J["foucault_deg_per_h"].get<double>(), FoucaultRateDegPerHour(*C.Latitude), 1e-12);
      EXPECT_TRUE(J["deviation_percent"].is_number());
    } else {
      for (const char* Key : {"latitude_deg", "foucault_deg_per_h", "expected_deg_per_h", "deviation_percent"})
        EXPECT_TRUE(J[Key].is_null()) << Key;
      EXPECT_TRUE(J["airy_deg_per_h"].is_number());  // from the swings alone
      EXPECT_NE(R.Err.find("the expected rates are unknown"), std::string::npos);
      EXPECT_NE(R.Err.find(C.Told), std::string::npos) << R.Err;
      EXPECT_NE(R.File("report.html").find("the expected rates are unknown"), std::string::npos);
    }
  }
}

TEST(ReportOutputs, FromAndToCutTheRun) {
  TThreeHours Logs(-11.0);
  TTempDir Out;
  const TReportResult R =
      RunReportWith({"--from", "26-03-09_23:00", "--to", "2026-03-10T00:30", Logs.Folder}, Out.Path() / "r");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const nlohmann::json J = R.Summary();
  EXPECT_EQ(J["records"], 1350);
  EXPECT_EQ(J["first"], "2026-03-09T23:00:00.000+00:00");
  EXPECT_EQ(J["last"], "2026-03-10T00:29:56.000+00:00");
  EXPECT_EQ(J["markers"], 1);  // the header of the new day's files is no marker; the miss at 23:36:40 is
  EXPECT_EQ(R.Csv("swings.csv").size(), 1351u);
}

TEST(ReportOutputs, NothingReadableIsAnErrorAndLeavesNothingBehind) {
  TTempDir Logs;
  std::ofstream(Logs.Str() + "empty.log") << "";
  std::ofstream(Logs.Str() + "markers-only.log") << "26-01-01_10:00:00~  0**Precessa v 2025-11-02\n"
                                                    "26-01-01_10:00:00~  0** Talk On\n";
  struct TCase {
    std::vector<std::string> Arguments;
    const char* Message;
  } Cases[] = {
      {{Logs.Str()}, "no readable swing record in 2 data logs; nothing written"},
      {{Logs.Str() + "nowhere"}, "no data log (*.log) found"},
      {{Logs.Str(), "--from", "2030-01-01"}, "no readable swing record in the time asked for"},
  };
  for (const TCase& C : Cases) {
    TTempDir Out;
    const TReportResult R = RunReportWith(C.Arguments, Out.Path() / "r");
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_FALSE(fs::exists(Out.Path() / "r"));
  }
}

TEST(ReportOutputs, AFileItDidNotMakeIsNeverOverwritten) {
  TThreeHours Logs(-11.0);
  TTempDir Out;
  const fs::path Folder = Out.Path() / "r";
  ASSERT_EQ(RunReportWith({Logs.Folder}, Folder).Status, 0);
  // Its own files it replaces...
  const TReportResult Again = RunReportWith({"--from", "2026-03-10", Logs.Folder}, Folder);
  ASSERT_EQ(Again.Status, 0) << Again.Err;
  EXPECT_EQ(Again.Summary()["first"], "2026-03-10T00:00:00.000+00:00");
  // ...but not one that somebody else put there.
  TTempDir Other;
  std::ofstream(Other.Path() / "summary.json") << "{\"mine\": true}\n";
  const TReportResult Refused = RunReportWith({Logs.Folder}, Other.Path());
  EXPECT_EQ(Refused.Status, 1);
  EXPECT_NE(Refused.Err.find("summary.json exists and was not made by precessa-report"), std::string::npos);
  EXPECT_EQ(ReadFile(Other.Path() / "summary.json"), "{\"mine\": true}\n");
  EXPECT_FALSE(fs::exists(Other.Path() / "report.html"));
}

// Something at the name of the temporary folder (a link planted to make the report write
// elsewhere, a folder) stops the run with a message and is neither written through nor put in
// place; the run after it, with the way clear, makes the report.
TEST(ReportOutputs, TheTemporaryFolderIsNeverOpenedThroughWhatIsInTheWay) {
  TThreeHours Logs(-11.0);
  enum TPlant { Link, Folder };
  for (const bool Earlier : {false, true}) {
    for (const TPlant Plant : {Link, Folder}) {
      SCOPED_TRACE(std::string(Earlier ? "over an earlier report, " : "new folder, ") +
                   (Plant == Link ? "link" : "folder"));
      TTempDir Out;
      const fs::path Folder = Out.Path() / "r", Victim = Out.Path() / "victim";
      if (Earlier) {
        ASSERT_EQ(RunReportWith({Logs.Folder}, Folder).Status, 0);
      }
      fs::create_directories(Victim);
      std::ofstream(Victim / "summary.json") << "not the report's\n";
      const fs::path Temp = Out.Path() / (".r.part-" + std::to_string(::getpid()));
      if (Plant == Link)
        fs::create_directory_symlink(Victim, Temp);
      else
        fs::create_directory(Temp);
      const TReportResult R = RunReportWith({Logs.Folder}, Folder);
      EXPECT_EQ(R.Status, 1);
      EXPECT_NE(R.Err.find("cannot make the temporary folder " + Temp.string() + ": File exists"), std::string::npos)
          << R.Err;
      EXPECT_EQ(ReadFile(Victim / "summary.json"), "not the report's\n");
      EXPECT_EQ(fs::exists(Folder), Earlier);
      EXPECT_EQ(fs::is_symlink(Temp), Plant == Link);
      fs::remove(Temp);
      const TReportResult Again = RunReportWith({Logs.Folder}, Folder);
      EXPECT_EQ(Again.Status, 0) << Again.Err;
      EXPECT_EQ(XmlLint(Folder / "report.html"), "");
      EXPECT_FALSE(fs::exists(Temp));
    }
  }
}

// Bytes that are not UTF-8 in a log line and in a file's name: the page stays well-formed, the
// reason quotes the token cut short.
TEST(ReportOutputs, APageOfLogsWithBytesThatAreNotUtf8IsWellFormed) {
  TThreeHours Logs(-11.0);
  const std::string Odd = Logs.Folder + "odd\xff\xfe name.log";
  std::ofstream(Odd) << "26-03-10_02:00:00~  0**Precessa v 2025-11-02\n"
                     << "26-03-10_02:00:00~  0 , \xff\xff" << std::string(60, '9') << ", 1203, 2406,\n"
                     << "\xc3\x28 no stamp\n";
  TTempDir Out;
  const TReportResult R = RunReportWith({Logs.Folder}, Out.Path() / "r");
  ASSERT_EQ(R.Status, 0) << R.Err;
  EXPECT_EQ(XmlLint(R.Folder / "report.html"), "");
  const nlohmann::json J = R.Summary();
  ASSERT_EQ(J["bad_lines"].size(), 2u);
  const std::string Reason = J["bad_lines"][0]["reason"];
  EXPECT_NE(Reason.find("9999…\""), std::string::npos) << Reason;
  EXPECT_LT(Reason.size(), 100u);
  EXPECT_NE(R.File("report.html").find("odd\xEF\xBF\xBD\xEF\xBF\xBD name.log"), std::string::npos);
}

}  // namespace
