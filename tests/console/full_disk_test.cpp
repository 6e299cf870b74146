// The console started beside its simulator on a full disk: every line it could not write, from
// the start-up's first lines to the swing records and their precise rows, is kept and reaches its
// file, in order and once, when room comes back; the spell is told once when it begins and once
// when it ends.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/swing_row_reader.h"
#include "logging/swing_row_log.h"
#include "mounted_tmpfs.h"
#include "simulated_rig.h"

namespace fs = std::filesystem;

namespace {

double StampSeconds(const std::string& Line) {
  return std::stoi(Line.substr(6, 2)) * 86400.0 + std::stoi(Line.substr(9, 2)) * 3600.0 +
         std::stoi(Line.substr(12, 2)) * 60.0 + std::stoi(Line.substr(15, 2)) + std::stoi(Line.substr(18, 3)) / 1000.0;
}

TEST(FullDisk, EveryLineReachesItsFileInOrderOnceThereIsRoom) {
  TTempDir Dir;
  TMountedTmpfs Disk(Dir.Str() + "LogFiles", "size=256k");
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  Disk.Fill("filler");

  EnsureApplication();
  TSimulatedClock Clock{1767225600000};
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TPosixUdpPortFactory Ports;
  TConsole Console{Canvas, Clock, Ports, {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  TBobSimulatorOptions S;
  S.Lockstep = true;
  TBobSimulator Simulator(S);
  ASSERT_TRUE(Simulator.Bind("127.0.0.1", 0));
  std::vector<std::string> Errors;
  Console.OnError = [&](const std::string& Message) { Errors.push_back(Message); };
  uint64_t Swings = 0;
  Console.SwingListeners().Join([&] { ++Swings; });
  Schedule.AfterSend = [&] { Simulator.ServiceOnce(); };
  const auto RunSeconds = [&](double Seconds) {
    Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Seconds * 1000));
  };

  Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator.Port()));
  Console.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); });
  RunSeconds(300);
  const std::string Data = Console.Logging().LogFileName;
  const std::string Events = Console.Logging().EventLogFileName;
  const std::string Parameters = Disk.Dir + "/Parameters.txt";
  EXPECT_GT(Swings, 30u);
  EXPECT_EQ(Console.Logging().DataRecords, 0u);
  EXPECT_EQ(Console.SwingRecorder().RowLog().Rows(), 0u);
  // Each swing's record and its precise row wait, and the start-up's lines before them.
  EXPECT_GT(Console.Logging().PendingLines(), 2 * Swings);
  EXPECT_FALSE(fs::exists(Parameters) && fs::file_size(Parameters) > 0);
  // One error for the spell of log lines, from the first line that failed (the precise rows' file
  // among them), and one for the parameter file.
  ASSERT_EQ(Errors.size(), 2u) << (Errors.empty() ? std::string() : Errors.back());
  EXPECT_TRUE(Errors[0].starts_with("Error: Can't write log file")) << Errors[0];
  EXPECT_NE(Errors[1].find("Parameters.txt"), std::string::npos) << Errors[1];
  const auto& Memo = Console.Form().Memo.Lines();
  // The memo says the same, and nothing more.
  EXPECT_EQ(std::count_if(Memo.begin(), Memo.end(), [](const std::string& L) { return L.starts_with("Error: "); }), 2);

  fs::remove(Disk.Dir + "/filler");
  RunSeconds(120);
  EXPECT_EQ(Console.Logging().PendingLines(), 0u);
  EXPECT_EQ(Console.Logging().DataRecords, Swings);
  EXPECT_EQ(Console.SwingRecorder().RowLog().Rows(), Swings);
  EXPECT_GT(fs::file_size(Parameters), 0u);

  // The data log: its header, its column header, then every swing record, stamps increasing.
  const std::vector<std::string> Lines = ReadLines(Data);
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_EQ(Lines[0].substr(21, 10), "**Precessa");
  EXPECT_EQ(Lines[1].substr(21), DataLogColumnHeader);
  std::vector<double> Stamps;
  for (const std::string& L : Lines)
    if (L.compare(21, 2, " ,") == 0) Stamps.push_back(StampSeconds(L));
  EXPECT_EQ(Stamps.size(), Swings);
  EXPECT_TRUE(std::adjacent_find(Stamps.begin(), Stamps.end(), std::greater_equal<double>()) == Stamps.end());

  // The precise rows: the header once, then one whole row for every swing, times increasing.
  const std::string RowFile = SwingRowFileName(Data);
  const std::vector<std::string> RowLines = ReadLines(RowFile);
  ASSERT_FALSE(RowLines.empty());
  EXPECT_EQ(RowLines[0], SwingRowHeader);
  EXPECT_EQ(std::count(RowLines.begin(), RowLines.end(), std::string(SwingRowHeader)), 1);
  const TSwingRowFile Rows = ReadSwingRowFile(RowFile);
  EXPECT_EQ(Rows.Problem, "");
  EXPECT_TRUE(Rows.BadLines.empty());
  EXPECT_EQ(Rows.Rows.size(), Swings);
  EXPECT_TRUE(std::adjacent_find(Rows.Rows.begin(), Rows.Rows.end(), [](const TSwingRow& A, const TSwingRow& B) {
                return A.RealTimeMs >= B.RealTimeMs;
              }) == Rows.Rows.end());

  // The event log: its first lines, the demo set, talking, and the spell's end.
  std::vector<std::string> Texts;
  for (const std::string& L : ReadLines(Events)) Texts.push_back(L.substr(23));
  ASSERT_GE(Texts.size(), 3u);
  EXPECT_TRUE(Texts[0].starts_with("**Precessa"));
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "Set Demo Parameters"), Texts.end());
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "Talk On"), Texts.end());
  const auto End = std::find_if(Texts.begin(), Texts.end(),
                                [](const std::string& T) { return T.starts_with("Log writes failed from "); });
  ASSERT_NE(End, Texts.end());
  EXPECT_TRUE(End->ends_with(" lines kept and written, 0 lost")) << *End;
  EXPECT_EQ(std::count(Memo.begin(), Memo.end(), *End), 1);
  EXPECT_EQ(Errors.size(), 2u);
}

}  // namespace
