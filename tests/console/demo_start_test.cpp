// The console beside its simulated pendulum, on simulated time: without a parameter file it
// starts from the demo set made for that pendulum and everything it shows comes alive; a restart
// from the stored file takes the controller's frequency word over and never commands word 0.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/demo_parameter_text.h"
#include "link/command_message.h"
#include "simulated_rig.h"

namespace {

// One run of the console with the demo start switched on, in Dir, against a fresh simulator.
struct TDemoRun {
  explicit TDemoRun(const std::string& DataDir) {
    EnsureApplication();
    TBobSimulatorOptions S;
    S.Lockstep = true;
    Simulator = std::make_unique<TBobSimulator>(S);
    std::string Error;
    if (!Simulator->Bind("127.0.0.1", 0, &Error)) throw std::runtime_error(Error);
    Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
    Console.FormCreate(DataDir, "127.0.0.1", std::to_string(Simulator->Port()));
    Schedule.AfterSend = [this] {
      if (!Console.Parameters().Talk) return;
      Commands.push_back(Console.Image().OutMessage);
      Simulator->ServiceOnce();
      // The report this tick handled: its missed-pass bits, once the swing has settled.
      if (Console.Image().InCount != LastInCount && Clock.EpochMs() - StartMs > SettleMs)
        MissedBitsAfterSettling |= Console.Image().Status & MissedBits;
      LastInCount = Console.Image().InCount;
    };
    StartMs = Clock.EpochMs();
  }
  void Talk() {
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }
  void RunSeconds(double Seconds) { Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Seconds * 1000)); }

  // Event-log texts after the stamp, with the seconds since midnight of their stamps.
  std::vector<std::pair<double, std::string>> Events() const {
    std::vector<std::pair<double, std::string>> All;
    for (const std::string& L : ReadLines(Console.Logging().EventLogFileName)) {
      const double Seconds = std::stoi(L.substr(9, 2)) * 3600.0 + std::stoi(L.substr(12, 2)) * 60.0 +
                             std::stoi(L.substr(15, 2)) + std::stoi(L.substr(18, 3)) / 1000.0;
      All.emplace_back(Seconds, L.substr(23));
    }
    return All;
  }
  // Seconds since midnight of the data log's swing records.
  std::vector<double> RecordTimes() const {
    std::vector<double> Times;
    for (const std::string& L : ReadLines(Console.Logging().LogFileName)) {
      if (L.size() < 23 || L.compare(21, 2, " ,") != 0) continue;
      Times.push_back(std::stoi(L.substr(9, 2)) * 3600.0 + std::stoi(L.substr(12, 2)) * 60.0 +
                      std::stoi(L.substr(15, 2)) + std::stoi(L.substr(18, 3)) / 1000.0);
    }
    return Times;
  }
  size_t MemoCount(const std::string& Line) const {
    return static_cast<size_t>(
        std::count(Console.Form().Memo.Lines().begin(), Console.Form().Memo.Lines().end(), Line));
  }

  TSimulatedClock Clock{1767225600000};  // 2026-01-01 00:00:00 UTC
  std::unique_ptr<TQtCanvas> CanvasOwner =
      std::make_unique<TQtCanvas>(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TPosixUdpPortFactory Ports;
  TConsole Console{*CanvasOwner, Clock, Ports, {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
  std::vector<std::string> Commands;            // every command sent, in order
  static constexpr uint32_t MissedBits = 0xAA;  // missed centre Mag, centre Cap, rim 1, rim 2
  static constexpr int64_t SettleMs = 20000;
  uint32_t MissedBitsAfterSettling = 0;
  int64_t StartMs = 0;
  uint8_t LastInCount = 0;
};

std::string ReadWhole(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

bool IsNumber(const std::string& Text) {
  char* End = nullptr;
  const double Value = std::strtod(Text.c_str(), &End);
  return End != Text.c_str() && *End == '\0' && std::isfinite(Value);
}

uint32_t CommandedWord(const std::string& Command) {
  uint32_t W = 0;
  for (int K = 0; K < 4; ++K)
    W |= static_cast<uint32_t>(static_cast<uint8_t>(Command[OutMessageOffset::DDS_FrequencyWord + K])) << (8 * K);
  return W;
}

constexpr uint32_t FrequencyWordBit = 1u << 11;
const char* const MissedLines[] = {"Center Pass Cap Missed", "Center Pass Mag Missed"};

class DemoStart : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
  TTempDir Dir;
};

TEST_F(DemoStart, TheDemoSetDescribesTheSimulatedPendulumAndEverythingComesAlive) {
  TDemoRun Run(Dir.Str());
  const TConsole& C = Run.Console;
  EXPECT_EQ(Run.MemoCount("Demo Parameters used"), 1u);
  EXPECT_EQ(Run.MemoCount("Can't Read Parameter File"), 0u);
  // The demo set is stored as the parameter file, line for line as the console writes it.
  EXPECT_EQ(ReadWhole(C.Parameters().ParameterFileName), DemoParameterText);
  EXPECT_TRUE(C.Form().CbxEnableDetectorCenterPass_Mag.Checked());
  EXPECT_TRUE(C.Form().CbxEnableDetectorCenterPass_Cap.Checked());
  EXPECT_TRUE(C.Form().RBSyncCenter_Mag.Checked());
  EXPECT_TRUE(C.Form().RBRimSyncByCenter_Mag.Checked());
  EXPECT_TRUE(C.Form().RBUseRimMagForAmplitudeControl.Checked());
  EXPECT_EQ(C.Parameters().DDS_FrequencyWord, 4992905u);
  // The rim target: the simulated bob at its 230 mm amplitude crosses the 150 mm rim coil 4523
  // ticks after a centre pass; the rim-1 window lies around it.
  EXPECT_EQ(C.Parameters().SetPoint_Amplitude_Ticks, 4523);
  EXPECT_LT(C.Parameters().TStartLookForRim1_Mag, 4523);
  EXPECT_GT(C.Parameters().TMissedRim1_Mag, 4523);

  Run.Talk();
  Run.RunSeconds(30);
  const std::vector<double> Records = Run.RecordTimes();
  ASSERT_GE(Records.size(), 4u) << "swing records within 30 s";
  // One record every swing of 4 s.
  for (size_t K = 1; K < Records.size(); ++K) EXPECT_NEAR(Records[K] - Records[K - 1], 4.0, 0.2) << K;

  Run.RunSeconds(60);
  const double Settled = Run.Events().front().first + TDemoRun::SettleMs / 1000.0;
  for (const auto& [Seconds, Text] : Run.Events()) {
    EXPECT_EQ(Text.find("taken from controller"), std::string::npos);  // the demo has its word
    if (Seconds <= Settled) continue;
    for (const char* Missed : MissedLines) EXPECT_NE(Text, Missed) << "at " << Seconds;
  }
  EXPECT_EQ(Run.MissedBitsAfterSettling, 0u) << "no pass of any detector missed once the swing has settled";

  // Every field of the groups that show the swing holds a number.
  const char* const Fields[] = {"TbxAdcCenter_Mag",
                                "TbxAdcCenter_Cap",
                                "TbxAMidCenter_Mag",
                                "TbxHalfHeightCenter_Cap",
                                "TbxAPeakCenter_Mag",
                                "TbxAPeakCenter_Cap",
                                "TbxABaseCenter_Cap",
                                "TbxWidthCenter_Cap",
                                "TbxTPassCenter_Mag",
                                "TbxTPasscenter_Cap",
                                "TbxPeriodTime_ticks",
                                "TbxAdcRim_Mag",
                                "TbxAMidRim_Mag",
                                "TbxAPeakRim1_Mag",
                                "TbxAPeakRim2_Mag",
                                "TbxAPeakRim1Diff_Mag",
                                "TbxTPassRim1_Mag",
                                "TbxTPassRim2_Mag",
                                "TbxTDiffRim1_Mag",
                                "TbxAdcRim_Cap",
                                "TbxTargetAmplitudeRim_Mag_ticks",
                                "TbxTargetAmplitudeCenterWidth_Cap_ticks",
                                "TbxDDS_FrequencyOut",
                                "TbxDivider_T5_Out",
                                "TbxControlFrequency",
                                "TbxControlPeriod",
                                "TbxNorth",
                                "TbxWest",
                                "TbxEast",
                                "TbxSouth",
                                "TbxPosNS",
                                "TbxFarestNS",
                                "TbxAutoZeroNS",
                                "TbxPosEW",
                                "TbxFarestEW",
                                "TbxAutoZeroEW",
                                "TbxPrecessionAngle",
                                "TbxEllipseMajorAxis",
                                "TbxEllipseMinorAxis",
                                "TbxEllipseRatio_Percent"};
  for (const char* Name : Fields) {
    const TTextField* Field = Run.Console.Form().Find<TTextField>(Name);
    ASSERT_NE(Field, nullptr) << Name;
    EXPECT_TRUE(IsNumber(Field->Text)) << Name << " shows \"" << Field->Text << "\"";
  }
  // The swing's period in ticks, and the rim passes around the set-point.
  EXPECT_NEAR(std::stod(Run.Console.Form().TbxPeriodTime_ticks.Text), 40000, 100);
  EXPECT_NEAR(std::stod(Run.Console.Form().TbxTPassRim1_Mag.Text), 4523, 300);
  EXPECT_NEAR(std::stod(Run.Console.Form().TbxEllipseMajorAxis.Text), 230, 1);
}

TEST_F(DemoStart, ARestartFromTheStoredFileTakesTheControllersWordAndNeverCommandsWordZero) {
  { TDemoRun First(Dir.Str()); }  // leaves the demo set in Parameters.txt

  TDemoRun Run(Dir.Str());
  EXPECT_EQ(Run.MemoCount("Demo Parameters used"), 0u);
  EXPECT_EQ(Run.Console.Parameters().DDS_FrequencyWord, 0u);  // the file holds no word
  // "Other Half" shares the bit: with word 0 it is not sent.
  Run.Console.Dispatch([&] { Run.Console.Form().ButtOtherHalf4.Click(); });
  EXPECT_FALSE(Run.Console.Parameters().InvertHalfSwing);
  EXPECT_EQ(Run.MemoCount("Other Half not sent: DDS_FrequencyWord is 0"), 1u);

  Run.Talk();
  Run.RunSeconds(10);
  ASSERT_FALSE(Run.Commands.empty());
  for (size_t K = 0; K < Run.Commands.size(); ++K) {
    const bool Request = (CommandWord(Run.Commands[K]) & FrequencyWordBit) != 0;
    EXPECT_FALSE(Request && CommandedWord(Run.Commands[K]) == 0) << "command " << K;
  }
  // The first command went out before any report: word 0, but no take-over; from the first
  // report on the word is the controller's.
  EXPECT_EQ(CommandedWord(Run.Commands.front()), 0u);
  EXPECT_EQ(CommandedWord(Run.Commands.back()), 4992905u);
  EXPECT_EQ(Run.Console.Parameters().DDS_FrequencyWord, 4992905u);
  EXPECT_EQ(Run.Simulator->Controller().FrequencyWordInUse(), 4992905u);
  EXPECT_EQ(Run.Console.Form().TbxDDS_FrequencyWord.Text, "   4992905");
  EXPECT_EQ(Run.Console.Form().TbxControlPeriod.Text, "1.9999977895");
  const std::string Line = "DDS_FrequencyWord taken from controller: 4992905";
  EXPECT_EQ(Run.MemoCount(Line), 1u);
  size_t Logged = 0;
  for (const auto& Event : Run.Events()) Logged += Event.second == Line;
  EXPECT_EQ(Logged, 1u);
  // Taking the word over asks nothing of the controller: no command after the first report
  // carries the request (it would turn the controller's half-swing count).
  for (size_t K = 1; K < Run.Commands.size(); ++K)
    EXPECT_EQ(CommandWord(Run.Commands[K]) & FrequencyWordBit, 0u) << "command " << K;
  // Once the word is known, "Other Half" goes out again.
  Run.Console.Dispatch([&] { Run.Console.Form().ButtOtherHalf4.Click(); });
  EXPECT_TRUE(Run.Console.Parameters().InvertHalfSwing);
}

}  // namespace
