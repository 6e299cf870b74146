// A link that falls silent while talking leaves one line when it has been silent for a minute and
// one when the next report comes; the "Ignored ..." line's minute runs on a clock never set back.

#include <algorithm>
#include <string>
#include <vector>

#include "console_rig.h"
#include "logging/text_format.h"
#include "simulated_rig.h"

namespace {

// The console rig, with a steady clock of its own that the test moves apart from the console's.
struct TSteadyRig {
  TSteadyRig() {
    Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
    Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port());
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
    Tick();
    Peer.ReceiveCommand();
  }
  void Tick() {
    Console.Dispatch([this] { Console.Form().TimerSend.Tick(); });
  }
  void Exchange(const std::string& Datagram) {
    Peer.Reply(Datagram);
    Tick();
    Peer.DrainCommands();
  }
  // Moves both clocks on by Seconds; the console's clock from the start of the test.
  void At(int Seconds) {
    SteadySeconds = 1000.0 + Seconds;
    Clock.Set(TLocalTime{2025, 11, 2, 14, 5 + (9 + Seconds) / 60, (9 + Seconds) % 60, 123});
  }
  size_t Count(const std::string& Prefix) const {
    const auto& M = Console.Form().Memo.Lines();
    return static_cast<size_t>(
        std::count_if(M.begin(), M.end(), [&](const std::string& L) { return L.starts_with(Prefix); }));
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> Texts;
    for (const std::string& L : ReadLines(Console.Logging().EventLogFileName)) Texts.push_back(L.substr(23));
    return Texts;
  }
  static std::string Report(uint8_t Number) { return TReportBuilder().Number(Number).AsString(); }

  TTempDir Dir;
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  double SteadySeconds = 1000.0;
  std::unique_ptr<TQtCanvas> CanvasOwner = [] {
    EnsureApplication();
    return std::make_unique<TQtCanvas>(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  }();
  TPosixUdpPortFactory Ports;
  TControllerPeer Peer;
  TConsole Console{*CanvasOwner, Clock, Ports, {.SwingSeconds = [this] { return SteadySeconds; }}};
};

TEST(SilentLink, AMinuteWithoutAReportIsToldOnceAndTheReturnWithItsLength) {
  TSteadyRig R;
  R.Exchange(R.Report(5));
  R.At(59);
  R.Tick();
  EXPECT_EQ(R.Count("Link silent"), 0u);
  R.At(60);
  R.Tick();
  const std::string Silent = "Link silent since 25-11-02_14:05:09~123 (last report nr=   5)";
  EXPECT_EQ(R.Events().back(), Silent);
  EXPECT_EQ(R.Console.Form().Memo.Lines().back(), Silent);
  R.At(70);
  R.Tick();
  EXPECT_EQ(R.Count("Link silent"), 1u);

  R.At(75);
  R.Exchange(R.Report(6));
  EXPECT_EQ(R.Events().back(), "Link back after 75 s");
  EXPECT_EQ(R.Console.Form().Memo.Lines().back(), "Link back after 75 s");
  R.At(100);
  R.Exchange(R.Report(7));
  EXPECT_EQ(R.Count("Link back"), 1u);
}

// A console clock set back an hour must not hold the next "Ignored ..." line back for that hour.
TEST(SilentLink, TheIgnoredLinesMinuteRunsOnTheSteadyClock) {
  TSteadyRig R;
  R.Exchange(R.Report(1));
  R.Exchange(std::string(1, '\x4B'));
  EXPECT_EQ(R.Count("Ignored"), 1u);
  R.Clock.Set(TLocalTime{2025, 11, 2, 13, 5, 30, 0});  // set back an hour
  R.SteadySeconds += 30;
  R.Exchange(std::string(1, '\x4B'));
  EXPECT_EQ(R.Count("Ignored"), 1u);  // within the minute
  R.SteadySeconds += 31;
  R.Exchange(R.Report(2));
  EXPECT_EQ(R.Count("Ignored"), 2u);
  EXPECT_EQ(R.Count("Ignored 1 datagrams"), 2u);
}

// The simulator told to fall silent: the line comes a minute of simulated time after its last
// report, once.
TEST(SilentLink, ASimulatorThatFallsSilentIsToldOnSimulatedTime) {
  TFaultPlan Faults;
  Faults.SilenceAfter = std::chrono::seconds(120);
  TSimulatedRun Run({}, Faults);
  Run.RunSeconds(240);
  std::vector<std::string> Lines;
  for (const std::string& L : ReadLines(Run.Console.Logging().EventLogFileName))
    if (L.find(": Link silent since ") == 21) Lines.push_back(L);
  ASSERT_EQ(Lines.size(), 1u);
  const auto Seconds = [](const std::string& Stamp) {
    return std::stoi(Stamp.substr(9, 2)) * 3600.0 + std::stoi(Stamp.substr(12, 2)) * 60.0 +
           std::stoi(Stamp.substr(15, 2)) + std::stoi(Stamp.substr(18, 3)) / 1000.0;
  };
  const std::string Since = Lines[0].substr(Lines[0].find("since ") + 6, 21);
  EXPECT_NEAR(Seconds(Lines[0]) - Seconds(Since), 60.0, 0.2) << Lines[0];
  const std::string First = ReadLines(Run.Console.Logging().EventLogFileName).front();
  EXPECT_NEAR(Seconds(Since) - Seconds(First), 120.0, 1.0) << Since;
}

}  // namespace

namespace {

// A controller that never answers from the moment "Talk" goes on: after a minute the keeper reads
// where the console asked and what may keep it silent, once; when it answers at last, after how
// long. The console's read-out holds the line while it stands, for the web face.
TEST(SilentLink, NoReportSinceTalkBeganIsNamedOnceAndTheFirstReportAfterIt) {
  TSteadyRig R;  // talking since second 0, no report yet
  const std::string Talk = "25-11-02_14:05:09~123";
  R.At(59);
  R.Tick();
  EXPECT_EQ(R.Count("No report from "), 0u);
  EXPECT_EQ(R.Console.NoReportLine(), "");
  R.At(60);
  R.Tick();
  const std::string Line = "No report from 127.0.0.1:" + R.Peer.Port() + " since " + Talk +
                           " (Talk on); likely causes: a wrong address, the controller off or unplugged, a firewall "
                           "blocking UDP port " +
                           R.Peer.Port();
  EXPECT_EQ(R.Events().back(), Line);
  EXPECT_EQ(R.Console.Form().Memo.Lines().back(), Line);
  EXPECT_EQ(R.Console.NoReportLine(), Line);
  for (int S : {61, 120, 600}) {
    R.At(S);
    R.Tick();
  }
  EXPECT_EQ(R.Count("No report from "), 1u);
  EXPECT_EQ(R.Count("Link silent"), 0u);  // there was no last report to be silent since

  R.Peer.DrainCommands();
  R.At(605);
  R.Exchange(R.Report(64));
  EXPECT_EQ(R.Events().back(), "First report from 127.0.0.1:" + R.Peer.Port() + " after 605 s");
  EXPECT_EQ(R.Console.NoReportLine(), "");
  // From here on the link is silent after its last report, as before.
  R.At(700);
  R.Tick();
  EXPECT_EQ(R.Count("Link silent since"), 1u);
  EXPECT_EQ(R.Count("First report"), 1u);
}

// A controller that answers within the minute gets neither line; talking again starts the minute
// anew, and stopping ends a line that stands.
TEST(SilentLink, TheMinuteCountsFromEachStartOfTalk) {
  TSteadyRig R;
  R.At(30);
  R.Exchange(R.Report(3));
  R.At(200);
  R.Tick();
  EXPECT_EQ(R.Count("No report from "), 0u);
  EXPECT_EQ(R.Count("First report"), 0u);

  R.Console.Dispatch([&] { R.Console.Form().CbxTalk.SetChecked(false); });
  R.At(300);
  R.Console.Dispatch([&] { R.Console.Form().CbxTalk.SetChecked(true); });
  R.At(359);
  R.Tick();
  EXPECT_EQ(R.Count("No report from "), 0u);
  R.At(360);
  R.Tick();
  EXPECT_EQ(R.Count("No report from "), 1u);
  EXPECT_NE(R.Console.NoReportLine(), "");
  R.Console.Dispatch([&] { R.Console.Form().CbxTalk.SetChecked(false); });
  EXPECT_EQ(R.Console.NoReportLine(), "");
}

// A free port of 127.0.0.1 that nobody answers on.
std::string DeadPort() {
  TControllerPeer Gone;
  return Gone.Port();
}

// The console program's way: the timers on the simulated clock, a controller address whose port
// nobody answers. The line comes 60 s of the console's clock after "Talk", however fast that runs.
TEST(SilentLink, APortNobodyAnswersIsNamedAfterAMinuteOfSimulatedTime) {
  EnsureApplication();
  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};  // 2026-01-01 00:00:00 UTC
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TPosixUdpPortFactory Ports;
  TConsole Console{Canvas, Clock, Ports,
                   TConsoleSettings{.ReceiveTimeOutMs = 0,
                                    .OptionLatitudeDeg = UnknownFigure,
                                    .SimulatedLatitudeDeg = UnknownFigure,
                                    .SwingSeconds = [&Clock] { return static_cast<double>(Clock.EpochMs()) / 1000.0; },
                                    .UseDemoParameters = false,
                                    .TickMicroseconds = DefaultTickMicroseconds,
                                    .ExpectedPeriodS = DefaultPendulumPeriodS}};
  Console.OnError = [](const std::string& Message) { ADD_FAILURE() << "console error: " << Message; };
  const std::string Port = DeadPort();
  Console.FormCreate(Dir.Str(), "127.0.0.1", Port);
  TTimerSchedule Schedule(Console, Clock);
  const int64_t Start = Clock.EpochMs();
  Console.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); });
  const auto Lines = [&] {
    std::vector<std::string> Found;
    for (const std::string& L : ReadLines(Console.Logging().EventLogFileName))
      if (L.find(": No report from ") == 21) Found.push_back(L.substr(23));
    return Found;
  };
  Schedule.RunUntil(Start + 59'900);
  EXPECT_TRUE(Lines().empty());
  Schedule.RunUntil(Start + 180'000);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_TRUE(Lines()[0].starts_with("No report from 127.0.0.1:" + Port + " since ")) << Lines()[0];
  EXPECT_EQ(Console.Accounting().Handled, 0u);
}

}  // namespace
