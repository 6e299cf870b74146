// The twin a report fits to the logs of a flawed simulated pendulum, held against the simulator's
// truth: 12 hours of the console with the demo set beside a pendulum at 47 degrees north whose
// support is 12 ppm stiffer along 75 degrees, started 20 degrees clockwise of that axis and below
// the set-point amplitude. The twin's values lie within their errors (3 of them) or 30 % of the
// truth, its replay follows the pendulum through the run, and the same logs cut short, or with a
// broken Parameters.txt, leave the values out with their reasons. The unit of the drive's
// settings reads Parameters.txt as the console does.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "report/drive_parameters.h"
#include "report_rig.h"
#include "sim/twin_file.h"
#include "simulated_logs.h"
#include "support/sanitizers.h"
#include "twin_logs.h"

namespace {

namespace fs = std::filesystem;

// The run and the report with the replay, made once for the tests here. Twelve hours: the plane
// sweeps 110 degrees and stalls after eight (the support's ellipse cancels the Earth's turn), and
// the console's hours cost 1.5 s each.
constexpr double RunHours = 12;

struct TTwinRun {
  TTwinRun() : Logs({}, LocalEpochMs(2026, 4, 20, 6, 0)) {
    const auto Start = std::chrono::steady_clock::now();
    Logs.RunHours(RunHours);
    const auto Ran = std::chrono::steady_clock::now();
    Report = RunReportWith({Logs.LogFolder()}, Out.Path() / "report", true);
    std::printf("[ twin ] %.0f simulated h in %.1f s, the report with its replay in %.1f s\n", RunHours,
                std::chrono::duration<double>(Ran - Start).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - Ran).count());
    std::fflush(stdout);
    ReadOk = ReadTwinFile((Report.Folder / "twin.json").string(), Twin, ReadError);
  }
  TTwinLogs Logs;
  TTempDir Out;
  TReportResult Report;
  TTwin Twin;
  bool ReadOk = false;
  std::string ReadError;
};

const TTwinRun& TwinRun() {
  static const std::unique_ptr<TTwinRun> Made = std::make_unique<TTwinRun>();
  return *Made;
}

// The hours of the console against its simulator cost minutes under the sanitizers; the units
// they run through are the same in the short runs of the report's other tests.
#define SKIP_UNDER_SANITIZERS() \
  if (PRECESSA_UNDER_ASAN) GTEST_SKIP() << "12 simulated hours: the normal build's test"

TEST(TwinSimulated, ValuesLieNearThePendulumsTruth) {
  SKIP_UNDER_SANITIZERS();
  const TTwinRun& R = TwinRun();
  ASSERT_EQ(R.Report.Status, 0) << R.Report.Err;
  ASSERT_TRUE(R.ReadOk) << R.ReadError;
  const TTwin& T = R.Twin;
  const TPendulumOptions& P = R.Logs.Truth.Pendulum;
  const int64_t LastMs = R.Logs.Orbits.back().EpochMs;
  struct TCase {
    const char* Name;
    const TTwinValue& Value;
    double Truth;
    double Share;  // of the truth the value may be off, beyond 3 of its errors
  } Cases[] = {
      {"period_s", T.PeriodS, P.PeriodSeconds, 0.3},
      {"amplitude_mm", T.AmplitudeMm, R.Logs.MeanSemiMajorMm(LastMs - 24 * 3600 * 1000), 0.3},
      {"anisotropy_ppm", T.AnisotropyPpm, P.AnisotropyPpm, 0.3},
      {"damping_time_s", T.DampingTimeS, P.DampingTimeSeconds, 0.3},
      // The drive pushes along the radius: the air alone damps the ellipse, twice as fast.
      {"ellipse_damping_s", T.EllipseDampingS, P.DampingTimeSeconds / 2, 0.3},
      {"drive_accel_per_current", T.DriveAccelPerCurrent, R.Logs.Truth.DriveAccelPerCurrent, 0.3},
      {"minor_axis_mm", T.MinorAxisMm, R.Logs.Orbits.back().Orbit.SemiMinorMm, 0.1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::printf("[ twin ] %-24s %.6g +- %.2g, truth %.6g\n", C.Name, C.Value.Value, C.Value.StdErr, C.Truth);
    ASSERT_TRUE(C.Value.Known()) << C.Value.Missing;
    EXPECT_FALSE(C.Value.Source.empty());
    const double Off = std::fabs(C.Value.Value - C.Truth);
    EXPECT_TRUE(Off <= 3 * C.Value.StdErr || Off <= C.Share * std::fabs(C.Truth))
        << C.Value.Value << " +- " << C.Value.StdErr << " against " << C.Truth;
  }
  EXPECT_EQ(T.LatitudeDeg.Value, P.LatitudeDeg);
  EXPECT_EQ(T.LatitudeDeg.Source, R.Logs.LogFolder() + "Site.txt");
  // Angles modulo the half turn.
  for (const auto& [Name, Value, Truth, Degrees] :
       {std::tuple{"stiff_axis_deg", T.StiffAxisDeg, P.AnisotropyAzimuthDeg, 10.0},
        std::tuple{"azimuth_deg", T.AzimuthDeg, R.Logs.Orbits.back().Orbit.AzimuthDeg, 1.0}}) {
    ASSERT_TRUE(Value.Known()) << Name << ": " << Value.Missing;
    std::printf("[ twin ] %-24s %.6g +- %.2g, truth %.6g\n", Name, Value.Value, Value.StdErr, Truth);
    const double Off = std::fabs(std::remainder(Value.Value - Truth, 180.0));
    EXPECT_TRUE(Off <= 3 * Value.StdErr || Off <= Degrees) << Name << " " << Value.Value << " against " << Truth;
  }
  // The climb to the set-point shows the damping apart from the drive; no ring then.
  EXPECT_NE(T.DampingTimeS.Source.find("rise and fall"), std::string::npos) << T.DampingTimeS.Source;
  EXPECT_FALSE(T.RingTimeS.Known());
  EXPECT_NE(T.RingTimeS.Missing.find("the ellipse decays as the damping alone explains"), std::string::npos)
      << T.RingTimeS.Missing;
  EXPECT_EQ(T.Note.rfind("Taken as ideal: ring_time_s (the ellipse decays", 0), 0u) << T.Note;
  // The drive: what the console sent the controller, and its share of maximal current. The rim's
  // target follows the period measured, as the console's does: within a tick of the console's,
  // which kept the period it expected when the swings measured one within 0.1 % of it.
  TControllerSettings Sent = R.Logs.Simulator->Controller().Settings();
  EXPECT_NEAR(T.Drive.SetPoint_Amplitude_Ticks, Sent.SetPoint_Amplitude_Ticks, 1);
  Sent.SetPoint_Amplitude_Ticks = T.Drive.SetPoint_Amplitude_Ticks;
  EXPECT_EQ(T.Drive, Sent);
  ASSERT_TRUE(T.MaximalCurrentShare.Known()) << T.MaximalCurrentShare.Missing;
  EXPECT_GT(T.MaximalCurrentShare.Value, 0.3);
  EXPECT_LT(T.MaximalCurrentShare.Value, 0.8);
  EXPECT_EQ(T.StateTime, R.Report.Summary()["last"]);
}

TEST(TwinSimulated, TwinJsonBesideSummaryJsonHoldsTheReportsFigures) {
  SKIP_UNDER_SANITIZERS();
  const TTwinRun& R = TwinRun();
  ASSERT_TRUE(R.ReadOk) << R.ReadError;
  const nlohmann::json J = R.Report.Summary();
  EXPECT_EQ(J["twin"], "twin.json");
  const nlohmann::json& S = J["suspension"];
  EXPECT_DOUBLE_EQ(R.Twin.AnisotropyPpm.Value, S["anisotropy_ppm"].get<double>());
  EXPECT_DOUBLE_EQ(R.Twin.AnisotropyPpm.StdErr, S["anisotropy_ppm_stderr"].get<double>());
  EXPECT_DOUBLE_EQ(R.Twin.PeriodPpmPerK.Value, S["period_ppm_per_k"].get<double>());
  // Its own text comes back as it was.
  TTwin Again;
  std::string Error;
  ASSERT_TRUE(ParseTwinJson(TwinJson(R.Twin), Again, Error)) << Error;
  EXPECT_EQ(TwinJson(Again), TwinJson(R.Twin));
}

TEST(TwinSimulated, TheReplayFollowsThePendulum) {
  SKIP_UNDER_SANITIZERS();
  const TTwinRun& R = TwinRun();
  const nlohmann::json J = R.Report.Summary()["twin_replay"];
  ASSERT_TRUE(J["reason"].is_null()) << J["reason"];
  std::printf("[ twin ] %s\n", J["verdict"].get<std::string>().c_str());
  EXPECT_EQ(J["replays"], true) << J["verdict"];
  EXPECT_GE(J["half_hours"].get<int>(), 22);
  // Against rates from -19 to -0.4 deg/h, the twin's stay within a degree an hour (0.9 is seen:
  // the plane's stall is sensitive to the fitted support and damping).
  EXPECT_LT(J["rate_rms_deg_per_h"].get<double>(), 1.0);
  EXPECT_LT(J["minor_axis_rms_mm"].get<double>(), 0.6);
  EXPECT_EQ(J["stalled"], true);
  EXPECT_EQ(J["twin_stalled"], true);
  const std::string Page = R.Report.File("report.html");
  EXPECT_NE(Page.find("<strong>The twin replays its pendulum: the rate differs by "), std::string::npos);
  for (const char* Id : {"twin", "twin-values", "plot-twin-angle", "plot-twin-minor", "plot-twin-rate", "twin-blocks"})
    EXPECT_NE(Page.find("id=\"" + std::string(Id) + "\""), std::string::npos) << Id;
  EXPECT_NE(Page.find("<a href=\"#twin\">"), std::string::npos);
  EXPECT_EQ(XmlLint(R.Report.Folder / "report.html"), "");
}

// The first two hours: the plane has not yet swept the 90 degrees the support's figures need,
// and the twin leaves them to the ideal round support, saying why.
TEST(TwinSimulated, ARunTooShortToSweepTheAzimuthLeavesTheSupportOut) {
  SKIP_UNDER_SANITIZERS();
  const TTwinRun& R = TwinRun();
  TTempDir Out;
  const TReportResult Short = RunReportWith({"--to", "2026-04-20T08:00", R.Logs.LogFolder()}, Out.Path() / "r");
  ASSERT_EQ(Short.Status, 0) << Short.Err;
  TTwin T;
  std::string Error;
  ASSERT_TRUE(ReadTwinFile((Short.Folder / "twin.json").string(), T, Error)) << Error;
  const std::string Reason = Short.Summary()["suspension"]["reasons"]["anisotropy"];
  EXPECT_NE(Reason.find("of the 90 degrees needed"), std::string::npos) << Reason;
  for (const TTwinValue* V : {&T.AnisotropyPpm, &T.StiffAxisDeg}) {
    EXPECT_FALSE(V->Known());
    EXPECT_EQ(V->Missing, Reason);
  }
  EXPECT_NE(T.Note.find("anisotropy_ppm (" + Reason + ")"), std::string::npos) << T.Note;
  EXPECT_NE(T.Note.find("stiff_axis_deg (" + Reason + ")"), std::string::npos) << T.Note;
  EXPECT_NE(Short.File("report.html").find("No replay: not run (--no-replay)."), std::string::npos);
}

// A Parameters.txt the console could not read and precise rows whose periods no pendulum has
// (half a second): the drive's strength and the period are left out with the line and the value
// named, the twin takes the controller's factory settings and says so; the report is made and its
// twin.json reads back.
TEST(TwinSimulated, BrokenParametersAndRowsAreNamedNotFatal) {
  SKIP_UNDER_SANITIZERS();
  const TTwinRun& R = TwinRun();
  TTempDir Copy;
  const fs::path Folder = Copy.Path() / "LogFiles";
  fs::copy(R.Logs.LogFolder(), Folder);
  std::ofstream(Folder / "Parameters.txt", std::ios::trunc) << "1\nsix hundred\n40\n";
  for (const auto& E : fs::directory_iterator(Folder)) {
    if (E.path().extension() != ".csv") continue;
    std::string Text;
    for (std::string Line : ReadLines(E.path())) {
      // The fifth column, period_s.
      size_t At = 0;
      for (int Comma = 0; Comma < 4 && At != std::string::npos; ++Comma) At = Line.find(',', At + 1);
      const size_t End = At == std::string::npos ? At : Line.find(',', At + 1);
      if (End != std::string::npos && Line.compare(0, 4, "time") != 0) Line.replace(At + 1, End - At - 1, "0.500000");
      Text += Line + "\n";
    }
    std::ofstream(E.path(), std::ios::trunc) << Text;
  }
  const TReportResult Broken = RunReportWith({"--to", "2026-04-20T07:00", Folder.string()}, Copy.Path() / "r");
  ASSERT_EQ(Broken.Status, 0) << Broken.Err;
  TTwin T;
  std::string Error;
  ASSERT_TRUE(ReadTwinFile((Broken.Folder / "twin.json").string(), T, Error)) << Error;
  const std::string Problem = (Folder / "Parameters.txt").string() + ": line 2 (Drive_Position) is not a number";
  EXPECT_NE(T.DriveAccelPerCurrent.Missing.find(Problem), std::string::npos) << T.DriveAccelPerCurrent.Missing;
  EXPECT_NE(T.Note.find("drive: the controller's factory settings (" + Problem), std::string::npos) << T.Note;
  EXPECT_EQ(T.Drive, TControllerSettings{});
  EXPECT_NE(T.PeriodS.Missing.find("period_s"), std::string::npos) << T.PeriodS.Missing;
  EXPECT_NE(T.Note.find("period_s (the fit gave what twin.json cannot hold"), std::string::npos) << T.Note;
  EXPECT_EQ(XmlLint(Broken.Folder / "report.html"), "");
}

// Parameters.txt as the console reads it: the drive window around its position, the rim
// detector with a rim sync mode, the set-point in ticks from the amplitude and the coil's radius;
// a line it cannot use is named.
TEST(TwinDriveParameters, TheCommandTheConsoleBuildsOrTheLineThatIsWrong) {
  const TDriveParameters Demo = DriveParametersFromText(
      "1\n650\n40\n800\n200\nTRUE\nTRUE\n19000\n21000\n19000\n21000\n1\n3500\n5500\n14500\n16500\n1\n230\n150\n"
      " 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n 1.0000000000000001E-001\n640\n");
  ASSERT_TRUE(Demo.Known) << Demo.Problem;
  const TControllerSettings& S = Demo.Settings;
  EXPECT_EQ(S.Drive_SyncMode, TDriveSync::CenterMag);
  EXPECT_EQ(S.RimSyncMode, TRimSync::CenterMag);
  EXPECT_TRUE(S.EnableDetectorRimPass_Mag);
  EXPECT_EQ(S.AmplitudeControlMode, TAmplitudeControl::RimMag);
  EXPECT_EQ(S.TDrive_Start, 630);
  EXPECT_EQ(S.TDrive_Stop, 670);
  EXPECT_EQ(S.SetPoint_Amplitude_Ticks, 4523);  // 40000 asin(150 / 230) / 2 pi
  EXPECT_TRUE(S.EnableDrive);
  EXPECT_EQ(Demo.MaximalCurrent(), 800);
  EXPECT_EQ(Demo.MinimalCurrent(), 200);

  const struct {
    const char* Text;
    const char* Problem;
  } Bad[] = {
      {"", "line 1 (Drive_SyncMode) is missing"},
      {"7\n", "line 1 (Drive_SyncMode) 7 does not fit 0..3"},
      {"1\n650\n40\n70000\n", "line 4 (Drive_MaximalCurrent) 70000 does not fit 0..65535"},
      {"1\n650\n40\n800\n200\nTRUE\nTRUE\n19000\n21000\n19000\n21000\n1\n3500\n5500\n14500\n16500\n1\n230\n150\n"
       "x\n",
       "line 20 (CenterElectrodeRadius_mm) is not a number: \"x\""},
  };
  for (const auto& B : Bad) {
    const TDriveParameters D = DriveParametersFromText(B.Text);
    EXPECT_FALSE(D.Known) << B.Text;
    EXPECT_EQ(D.Problem, B.Problem);
  }
}

}  // namespace
