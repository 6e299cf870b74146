// A controller whose report count starts again in the middle of a run, while its pendulum and
// detectors swing on: the console's running averages start again from where they stood, so the
// swings after it settle once more, marked so in the precise rows and left out of the Precession
// window's figures, just as after "Talk".

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/swing_row_reader.h"
#include "logging/swing_row_log.h"
#include "simulated_rig.h"

namespace {

// The loopback port, with every report's sequence number taken back by 100 once Renumber is set:
// the controller's count restarts and nothing else about it changes.
class TRenumberingPort final : public TUdpPort {
 public:
  TRenumberingPort(std::unique_ptr<TUdpPort> Port, const bool& Renumber)
      : FPort(std::move(Port)), FRenumber(Renumber) {}
  bool Connect(const std::string& Host, const std::string& Port) override { return FPort->Connect(Host, Port); }
  void SendString(std::string_view Bytes) override { FPort->SendString(Bytes); }
  int RecvBufferEx(uint8_t* Buffer, int MaxLength, int TimeoutMs) override {
    const int Length = FPort->RecvBufferEx(Buffer, MaxLength, TimeoutMs);
    if (FRenumber && Length > ReportOffset::MessageNumber && MaxLength > ReportOffset::MessageNumber)
      Buffer[ReportOffset::MessageNumber] = static_cast<uint8_t>(Buffer[ReportOffset::MessageNumber] - 100);
    return Length;
  }
  void CloseSocket() override { FPort->CloseSocket(); }

 private:
  std::unique_ptr<TUdpPort> FPort;
  const bool& FRenumber;
};

class TRenumberingPorts final : public TUdpPortFactory {
 public:
  std::unique_ptr<TUdpPort> Create() override { return std::make_unique<TRenumberingPort>(FPosix.Create(), Renumber); }
  bool Renumber = false;

 private:
  TPosixUdpPortFactory FPosix;
};

TEST(SequenceRestart, TheSwingsAfterItSettleAgainInTheRowsAndTheFigures) {
  EnsureApplication();
  TTempDir Dir;
  TSimulatedClock Clock{1767225600000};
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, clSkyBlue);
  TRenumberingPorts Ports;
  TConsole Console{Canvas, Clock, Ports, {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  TBobSimulatorOptions S;
  S.Lockstep = true;
  TBobSimulator Simulator(S);
  std::string Error;
  ASSERT_TRUE(Simulator.Bind("127.0.0.1", 0, &Error)) << Error;
  std::vector<std::string> Errors;
  Console.OnError = [&](const std::string& Message) { Errors.push_back(Message); };
  Schedule.AfterSend = [&] { Simulator.ServiceOnce(); };
  const auto RunSeconds = [&](double Seconds) {
    Schedule.RunUntil(Clock.EpochMs() + static_cast<int64_t>(Seconds * 1000));
  };

  // Each swing row's settling mark; the count restarts right after a swing record, so that the
  // two reports it costs carry no centre pass and no swing goes missing.
  std::vector<bool> Settling;
  bool RestartAtNextSwing = false;
  size_t RestartedAt = 0;
  Console.SwingListeners().Join([&] {
    Settling.push_back(Console.SwingRecorder().LastRow().Settling);
    if (!RestartAtNextSwing) return;
    RestartAtNextSwing = false;
    Ports.Renumber = true;
    RestartedAt = Settling.size();
  });

  Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator.Port()));
  Console.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); });
  const int Swings = Console.SwingRecorder().Settling().SwingsToSettle();
  ASSERT_GT(Swings, 10);
  for (int K = 0; K < 120 && (Settling.size() < static_cast<size_t>(Swings) + 5); ++K) RunSeconds(10);
  ASSERT_FALSE(Console.SwingRecorder().Settling().Settling());

  RestartAtNextSwing = true;
  for (int K = 0; K < 120 && (RestartedAt == 0 || Settling.size() < RestartedAt + Swings + 5); ++K) RunSeconds(10);
  ASSERT_GT(RestartedAt, 0u);
  ASSERT_GE(Settling.size(), RestartedAt + Swings + 5);

  // The count restarted once, costing the two reports before the third in a row was followed.
  const auto& Memo = Console.Form().Memo.Lines();
  EXPECT_EQ(std::count_if(Memo.begin(), Memo.end(),
                          [](const std::string& L) { return L.starts_with("Sequence restarted at nr="); }),
            1);
  EXPECT_EQ(Console.Accounting().Late, 2u);
  EXPECT_TRUE(Errors.empty()) << Errors.front();

  // The swings after the restart settle again, as many as after "Talk", and then no more.
  const std::vector<bool> After(Settling.begin() + static_cast<std::ptrdiff_t>(RestartedAt), Settling.end());
  EXPECT_EQ(std::count(After.begin(), After.begin() + Swings, true), Swings);
  EXPECT_EQ(std::count(After.begin() + Swings, After.end(), true), 0);

  // The rows in the file say the same, and the window's figures leave every settling swing out.
  const TSwingRowFile File = ReadSwingRowFile(SwingRowFileName(Console.Logging().LogFileName));
  ASSERT_EQ(File.Rows.size(), Settling.size());
  for (size_t K = 0; K < Settling.size(); ++K) EXPECT_EQ(File.Rows[K].Settling, Settling[K]) << "swing " << K;
  const auto SettlingRows = static_cast<int>(std::count(Settling.begin(), Settling.end(), true));
  EXPECT_GE(SettlingRows, 2 * Swings);
  const TPrecessionSpanFigures& Live = Console.PrecessionFigures().Spans[SpanSinceTalk];
  EXPECT_EQ(Live.SettlingSwings, SettlingRows);
  EXPECT_EQ(Live.Measured.Swings, static_cast<int>(Settling.size()) - SettlingRows);
}

}  // namespace
