#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console_rig.h"

namespace fs = std::filesystem;

namespace {

class StartupTest : public ::testing::Test, public TConsoleRig {};

TEST_F(StartupTest, FirstStartInAnEmptyDirectory) {
  Start();
  const TFormMain& F = Console.Form();
  EXPECT_EQ(F.Memo.Lines(), (std::vector<std::string>{"", "Can't Read Parameter File", "Setting Defaults"}));

  std::vector<std::string> Files;
  for (const auto& E : fs::directory_iterator(LogDir())) Files.push_back(E.path().filename().string());
  std::sort(Files.begin(), Files.end());
  EXPECT_EQ(Files, (std::vector<std::string>{"25-11-02_1405.event", "25-11-02_1405.log", "25-11-02_1405.pms",
                                             "Parameters.txt"}));
  EXPECT_EQ(ReadLines(LogDir() + "Parameters.txt").size(), 27u);

  const auto Ev = Events();
  ASSERT_EQ(Ev.size(), 1u + 1u + 31u + 1u);
  EXPECT_EQ(Ev[0], "**Precessa v 2025-11-02");
  EXPECT_EQ(Ev[1], "Set Default Parameters");
  EXPECT_EQ(Ev[2], "Changed Settings");
  EXPECT_EQ(Ev[32], std::string(40, '*'));
  EXPECT_EQ(Ev[33], "Drive Enabled");
  EXPECT_EQ(DataLines().back(), "** Drive Enabled");
  EXPECT_EQ(ReadLines(Console.Logging().PMSLogFileName).size(), 1u);

  // What the start-up leaves behind.
  const TParameterSet& P = Console.Parameters();
  EXPECT_TRUE(P.EnableDrive);
  EXPECT_TRUE(F.CbxEnableDrive.Checked());
  EXPECT_TRUE(P.AutoZeroPositionData);
  EXPECT_TRUE(F.RB1Quarter.Checked());
  EXPECT_FALSE(F.Rb5hour.Checked());
  EXPECT_TRUE(F.RBMemoShowNone.Checked());
  EXPECT_FALSE(P.MemoShowTDiffCenter_Cap || P.MemoShowTDiffCenter_Mag || P.MemoShowTDiffRim1_Mag ||
               P.MemoShowADiffRim1_Mag);
  EXPECT_TRUE(P.Persistence);
  EXPECT_FALSE(P.Talk);
  EXPECT_FALSE(F.CbxTalk.Checked());
  EXPECT_EQ(P.ParameterFileName, LogDir() + "Parameters.txt");
  EXPECT_EQ(F.TbxDrive_Position.Text, "  650");
  EXPECT_EQ(F.TbxArduinoIP.Text, "127.0.0.1");
  EXPECT_EQ(F.TbxLogFileName.Text, LogDir() + "25-11-02_1405");
  EXPECT_EQ(F.LblStatusGeneralError.Color, clLime);
  EXPECT_EQ(F.TbxPeriodTime_ticks.Text, "----");
}

TEST_F(StartupTest, SecondStartReadsTheFileItWrote) {
  Start();
  {
    TConsoleRig Second;
    Second.Clock.Set(TLocalTime{2025, 11, 2, 14, 6, 0, 0});  // a set of log files of its own
    Second.Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port());
    EXPECT_EQ(Second.Console.Form().Memo.Lines(), std::vector<std::string>{""});
    EXPECT_EQ(Second.Console.Parameters().Drive_Position, 650);
    // The file's parameter block comes before "Drive Enabled".
    const auto Ev = Second.Events();
    const auto Block = std::find(Ev.begin(), Ev.end(), "Changed Settings");
    const auto Drive = std::find(Ev.begin(), Ev.end(), "Drive Enabled");
    EXPECT_LT(Block, Drive);
    EXPECT_EQ(std::find(Ev.begin(), Ev.end(), "Set Default Parameters"), Ev.end());
  }
}

// A data folder where "LogFiles" cannot be made: the memo says so, every log line reports its
// failure once, and the start-up still finishes.
TEST_F(StartupTest, UnusableLogDirectoryIsReportedAndTheStartUpGoesOn) {
  if (::geteuid() == 0) {
    // root may write anywhere: block the name with a file instead of taking away the right.
    std::ofstream(Dir.Str() + "LogFiles") << "in the way";
  } else {
    ::chmod(Dir.Path().c_str(), 0500);
  }
  std::vector<std::string> Errors;
  Console.OnError = [&](const std::string& M) { Errors.push_back(M); };
  Start();
  const auto& Memo = Console.Form().Memo.Lines();
  ASSERT_GE(Memo.size(), 2u);
  EXPECT_EQ(Memo[1], "Err Dir Logfiles");
  EXPECT_FALSE(Errors.empty());
  for (const std::string& E : Errors) EXPECT_TRUE(E.starts_with("Error: ")) << E;
  EXPECT_TRUE(std::find(Memo.begin(), Memo.end(), "Setting Defaults") != Memo.end());
  EXPECT_TRUE(Console.Parameters().EnableDrive);
  EXPECT_EQ(Console.Parameters().Drive_Position, 650);
  EXPECT_EQ(Console.Form().TbxArduinoIP.Text, "127.0.0.1");
  // The console carries on: talking still works.
  Console.OnError = nullptr;
  TalkOn();
  EXPECT_TRUE(Console.Parameters().Talk);
  Tick();
  EXPECT_EQ(Peer.ReceiveCommand().size(), 40u);
  // A report whose missed-message line cannot be logged is still counted, and the next command
  // still goes out; the memo has the line, the line is kept for the log, and the error, told
  // when the writes began to fail, is not told again.
  Peer.Reply(TReportBuilder().Number(5).AsString());
  Tick();
  EXPECT_EQ(Peer.ReceiveCommand().size(), 40u);
  Peer.Reply(TReportBuilder().Number(9).AsString());
  Tick();
  EXPECT_EQ(Peer.ReceiveCommand().size(), 40u);
  EXPECT_EQ(Console.Image().InCount, 2);
  const auto& After = Console.Form().Memo.Lines();
  ASSERT_GE(After.size(), 2u);
  EXPECT_EQ(After.back(), "Missed Message nr=   9 prev=   6");
  EXPECT_GT(Console.Logging().PendingLines(), 0u);
}

// The event log cannot be written (its name is taken by a folder): the start-up still keeps the
// bad parameter file, sets the defaults, writes the other logs' headers, and reports the errors.
TEST_F(StartupTest, UnwritableEventLogKeepsNeitherDefaultsNorHeadersAway) {
  fs::create_directories(LogDir() + "25-11-02_1405.event");
  const std::string Bad = "0\n650\nforty\n";
  std::ofstream(LogDir() + "Parameters.txt") << Bad;
  std::vector<std::string> Errors;
  Console.OnError = [&](const std::string& M) { Errors.push_back(M); };
  Start();

  EXPECT_FALSE(Errors.empty());
  EXPECT_EQ(ReadFile(LogDir() + "Parameters.txt.bad"), Bad);
  EXPECT_EQ(ReadLines(LogDir() + "Parameters.txt").size(), 27u);
  EXPECT_EQ(Console.Parameters().Drive_Position, 650);
  EXPECT_EQ(Console.Parameters().Drive_Width, 40);
  EXPECT_TRUE(Console.Parameters().EnableDrive);
  const auto& Memo = Console.Form().Memo.Lines();
  EXPECT_NE(std::find(Memo.begin(), Memo.end(), "Setting Defaults"), Memo.end());
  const auto Data = DataLines();
  ASSERT_GE(Data.size(), 3u);
  EXPECT_EQ(Data[0], "**Precessa v 2025-11-02");
  EXPECT_TRUE(Data[1].starts_with("**,Status,"));
  EXPECT_EQ(Data.back(), "** Drive Enabled");
  EXPECT_EQ(ReadLines(Console.Logging().PMSLogFileName).size(), 1u);
}

TEST_F(StartupTest, UnwritableEventLogStillRecalculatesAReadFile) {
  Start();  // writes the defaults' file
  auto Lines = ReadLines(LogDir() + "Parameters.txt");
  Lines[16] = "1";  // amplitude control by the rim passes
  std::ofstream Out(LogDir() + "Parameters.txt");
  for (const auto& L : Lines) Out << L << "\n";
  Out.close();

  TConsoleRig Second;
  Second.Clock.Set(TLocalTime{2025, 11, 2, 14, 6, 0, 0});
  fs::create_directories(LogDir() + "25-11-02_1406.event");
  std::vector<std::string> Errors;
  Second.Console.OnError = [&](const std::string& M) { Errors.push_back(M); };
  Second.Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port());
  EXPECT_FALSE(Errors.empty());
  EXPECT_EQ(Second.Console.Parameters().AmplitudeControlMode, AmplitudeControlByRim_Mag);
  // 40000 ticks x asin(150 / 230) / (2 pi), rounded: the rim-1 pass of a 230 mm swing.
  EXPECT_EQ(Second.Console.Parameters().SetPoint_Amplitude_Ticks, 4523);
  // The frequencies were recalculated too: the file holds no word, so until the first report
  // the period is infinite, and the controller is not asked to take word 0 over.
  EXPECT_EQ(Second.Console.Form().TbxControlPeriod.Text, "         inf");
  EXPECT_FALSE(Second.Console.Parameters().SendFrequencyWord);
}

}  // namespace
