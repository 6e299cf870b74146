// The report of logs that the console wrote against its simulator: six hours at a latitude of
// 45 degrees, and a run across midnight and a console restart. The same logs, damaged, show that
// bad input is told and the rest is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/precession_laws.h"
#include "report_rig.h"
#include "simulated_logs.h"

namespace {

namespace fs = std::filesystem;

constexpr double RunLatitude = 45.0;

// The record lines of the data logs in a folder, counted the plain way: a stamp and " ,".
size_t RecordLines(const fs::path& Folder) {
  size_t N = 0;
  for (const auto& E : fs::directory_iterator(Folder))
    if (E.path().extension() == ".log")
      for (const std::string& L : ReadLines(E.path())) N += L.size() > 23 && L.compare(21, 2, " ,") == 0 ? 1 : 0;
  return N;
}

std::vector<fs::path> DataLogs(const fs::path& Folder) {
  std::vector<fs::path> Logs;
  for (const auto& E : fs::directory_iterator(Folder))
    if (E.path().extension() == ".log") Logs.push_back(E.path());
  std::sort(Logs.begin(), Logs.end());
  return Logs;
}

class SimulatedSixHours : public ::testing::Test {
 protected:
  // Six hours of the console, made once for the tests of this suite.
  static void SetUpTestSuite() {
    Logs = new TSimulatedLogs(RunLatitude);
    Logs->Session(LocalEpochMs(2026, 3, 10, 9, 0), 6 * 3600);
  }
  static void TearDownTestSuite() {
    delete Logs;
    Logs = nullptr;
  }
  static TSimulatedLogs* Logs;
};
TSimulatedLogs* SimulatedSixHours::Logs = nullptr;

TEST_F(SimulatedSixHours, RecoversFoucaultsRateAndKeepsEverySwing) {
  TTempDir Out;
  const TReportResult R = RunReportWith({"--latitude", "45", Logs->LogFolder()}, Out.Path() / "report");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const nlohmann::json J = R.Summary();
  const double Foucault = FoucaultRateDegPerHour(RunLatitude);
  EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Foucault, 0.01 * std::fabs(Foucault));
  EXPECT_NEAR(J["foucault_deg_per_h"].get<double>(), Foucault, 1e-12);
  EXPECT_LT(J["rate_stderr_deg_per_h"].get<double>(), 0.01 * std::fabs(Foucault));
  EXPECT_NEAR(J["span_hours"].get<double>(), 6.0, 0.01);

  const size_t Records = RecordLines(Logs->LogFolder());
  EXPECT_GT(Records, 5300u);  // a swing every 4 s
  EXPECT_EQ(J["records"].get<size_t>(), Records);
  EXPECT_EQ(R.Csv("swings.csv").size(), Records + 1);
  EXPECT_TRUE(J["bad_lines"].empty());
  // Six whole clock hours from 09:00, each with about 900 swings and a rate near the law's.
  ASSERT_EQ(J["hourly"].size(), 6u);
  // The first hour without the swings that settle after Talk (66 at the averages' factor 0.1).
  // The hours come from the console's precise rows, each rate to a few hundredths of a degree an hour.
  EXPECT_EQ(J["source"], "rows");
  std::vector<double> Errors;
  for (const auto& H : J["hourly"]) {
    EXPECT_GT(H["n"].get<int>(), H == J["hourly"][0] ? 800 : 850);
    EXPECT_NEAR(H["rate_deg_per_h"].get<double>(), Foucault, 0.1 * std::fabs(Foucault)) << H["start"];
    Errors.push_back(H["rate_stderr_deg_per_h"].get<double>());
    EXPECT_LE(Errors.back(), 0.1) << H["start"];
  }
  // The error counts the plane's wander under the drive's pulses: most hours are known to a few
  // hundredths, the odd hour to some 0.06.
  std::sort(Errors.begin(), Errors.end());
  EXPECT_LE(Errors[Errors.size() / 2], 0.05);
  // The verdict: the rate without the ellipse against Foucault's, each span with its ellipse's
  // figures. The simulated pendulum's support is round: its plane never stands still.
  EXPECT_NEAR(J["zero_ellipse_rate_deg_per_h"].get<double>(), Foucault,
              3 * J["zero_ellipse_stderr_deg_per_h"].get<double>());
  for (const char* Key : {"zero_ellipse_rate_deg_per_h", "zero_ellipse_stderr_deg_per_h",
                          "ellipse_slope_deg_per_h_per_mm", "ellipse_slope_stderr_deg_per_h_per_mm",
                          "airy_slope_deg_per_h_per_mm", "minor_axis_mm", "minor_axis_stderr_mm"}) {
    EXPECT_TRUE(J["spans"][0][Key].is_number()) << Key;
    EXPECT_EQ(J["spans"][0][Key], J[Key]) << Key;
  }
  EXPECT_TRUE(J["stall"].is_null());
  EXPECT_TRUE(J["stalls"].empty());
  for (const auto& H : J["hourly"]) EXPECT_NE(H["verdict"], "stalled") << H["start"];
  EXPECT_EQ(XmlLint(R.Folder / "report.html"), "");
  const std::string Page = R.File("report.html");
  for (const std::string& Id : ReportPlotIds()) EXPECT_NE(Page.find("id=\"" + Id + "\""), std::string::npos) << Id;
  EXPECT_NE(Page.find("<p id=\"stalls-none\">No stall: "), std::string::npos);
}

TEST_F(SimulatedSixHours, CorruptedTruncatedForeignAndEmptyFilesAreToldNotFatal) {
  TTempDir Damaged;
  const fs::path Folder = Damaged.Path() / "LogFiles";
  fs::copy(Logs->LogFolder(), Folder);
  const fs::path Log = DataLogs(Folder).front();
  std::vector<std::string> Lines = ReadLines(Log);
  ASSERT_GT(Lines.size(), 2000u);
  // One record garbled in the middle (line 1001), and the last line cut in half with no line feed.
  Lines[1000].replace(40, 6, "#?x!@~");
  std::string Text;
  for (size_t K = 0; K + 1 < Lines.size(); ++K) Text += Lines[K] + "\n";
  Text += Lines.back().substr(0, Lines.back().size() / 2);
  std::ofstream(Log, std::ios::binary | std::ios::trunc) << Text;
  std::ofstream(Folder / "syslog.log") << "Mar 10 09:00:01 host systemd[1]: Started.\nMar 10 09:00:02 host cron\n";
  std::ofstream(Folder / "empty.log") << "";

  TTempDir Out;
  const TReportResult R = RunReportWith({"--latitude", "45", Damaged.Str()}, Out.Path() / "report");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const std::string LogName = Log.string();
  EXPECT_NE(R.Err.find("syslog.log: not a Precessa data log, skipped"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("empty.log: empty file, skipped"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("2 bad lines skipped (listed in summary.json)"), std::string::npos) << R.Err;

  const nlohmann::json J = R.Summary();
  const nlohmann::json& Bad = J["bad_lines"];
  ASSERT_EQ(Bad.size(), 4u) << Bad.dump(1);
  const auto Find = [&Bad](const std::string& FileEnd) {
    nlohmann::json Found = nlohmann::json::array();
    for (const auto& B : Bad)
      if (B["file"].get<std::string>().ends_with(FileEnd)) Found.push_back(B);
    return Found;
  };
  const nlohmann::json InLog = Find(Log.filename().string());
  ASSERT_EQ(InLog.size(), 2u);
  EXPECT_EQ(InLog[0]["line"], 1001);
  EXPECT_NE(InLog[0]["reason"].get<std::string>().find("is not a number"), std::string::npos);
  EXPECT_EQ(InLog[1]["line"], Lines.size());
  EXPECT_EQ(InLog[1]["reason"].get<std::string>().rfind("truncated last line", 0), 0u);
  EXPECT_TRUE(Find("syslog.log")[0]["line"].is_null());
  EXPECT_EQ(Find("syslog.log")[0]["reason"], "not a Precessa data log");
  EXPECT_EQ(Find("empty.log")[0]["reason"], "empty file");

  // Everything else is there, and the rate is unharmed.
  EXPECT_EQ(J["records"].get<size_t>(), RecordLines(Logs->LogFolder()) - 2);
  const double Foucault = FoucaultRateDegPerHour(RunLatitude);
  EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Foucault, 0.01 * std::fabs(Foucault));
  EXPECT_NE(R.File("report.html").find("Lines and files left out"), std::string::npos);
}

// 23:15 to 00:15 (the console starts new files after midnight), two minutes without a console,
// then a new console from 00:17 to 01:00 on the same folder. Site.txt gives the latitude.
TEST(SimulatedMidnightAndRestart, OneRunInTimeOrderAcrossTheFiles) {
  TSimulatedLogs Logs(RunLatitude);
  std::ofstream(Logs.LogFolder() + "Site.txt") << "Latitude_deg=45\n";
  Logs.Session(LocalEpochMs(2026, 3, 10, 23, 15), 3600);
  Logs.Pause(120);
  Logs.Session(LocalEpochMs(2026, 3, 11, 0, 17), 43 * 60);
  ASSERT_EQ(DataLogs(Logs.LogFolder()).size(), 3u);  // 23:15, 00:00 and 00:17

  TTempDir Out;
  const TReportResult R = RunReportWith({Logs.DataDir()}, Out.Path() / "report");
  ASSERT_EQ(R.Status, 0) << R.Err;
  const nlohmann::json J = R.Summary();
  EXPECT_EQ(J["latitude_deg"], RunLatitude);
  EXPECT_EQ(J["files"], 3);
  const size_t Records = RecordLines(Logs.LogFolder());
  EXPECT_EQ(J["records"].get<size_t>(), Records);
  EXPECT_EQ(J["first"].get<std::string>().substr(0, 16), "2026-03-10T23:15");
  EXPECT_EQ(J["last"].get<std::string>().substr(0, 16), "2026-03-11T00:59");

  // swings.csv in time order across midnight, with the two minutes of the restart as the one gap.
  const auto Rows = R.Csv("swings.csv");
  ASSERT_EQ(Rows.size(), Records + 1);
  int Gaps = 0;
  for (size_t K = 2; K < Rows.size(); ++K) {
    ASSERT_LE(Rows[K - 1][0], Rows[K][0]) << K;
    const auto Seconds = [](const std::string& Iso) {
      return std::stoi(Iso.substr(11, 2)) * 3600 + std::stoi(Iso.substr(14, 2)) * 60 + std::stod(Iso.substr(17));
    };
    double Step = Seconds(Rows[K][0]) - Seconds(Rows[K - 1][0]);
    if (Step < 0) Step += 86400;
    if (Step > 10) ++Gaps;
  }
  EXPECT_EQ(Gaps, 1);
  // "Talk On" of both consoles, in order.
  const auto Markers = R.Csv("markers.csv");
  std::vector<std::string> TalkOn;
  for (const auto& M : Markers)
    if (M.size() == 2 && M[1] == "Talk On") TalkOn.push_back(M[0].substr(11, 5));
  EXPECT_EQ(TalkOn, (std::vector<std::string>{"23:15", "00:17"}));

  const double Foucault = FoucaultRateDegPerHour(RunLatitude);
  EXPECT_NEAR(J["rate_deg_per_h"].get<double>(), Foucault, 0.01 * std::fabs(Foucault));
}

}  // namespace
