#pragma once
// The console's units on simulated time as fast as the exchanges allow, against the simulated bob
// controller in lockstep misbehaving in every way it knows, with the figures of the run: what
// the link received by outcome against what the controller sent, swing records and duplicates
// among them, resident memory and the size of the logs.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "model/form_layout.h"
#include "sim/bob_simulator.h"
#include "support/temp_dir.h"

// Every fault the simulator can make, at the rates a lossy link shows. The simulator runs on the
// console's simulated clock, so a delay is simulated time: 300 ms brings a report in about three
// exchanges late, behind fresher ones.
inline constexpr const char* SoakFaults =
    "drop=0.05,short=0.02,long=0.02,corrupt=0.02,skip=0.02,repeat=0.02,delay=0.05:300ms";

// The resident set of this process, in kB (0 where /proc is missing).
inline long ResidentKb() {
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.starts_with("VmRSS:")) return std::stol(Line.substr(6));
  return 0;
}

struct TSoakFigures {
  uint64_t Exchanges = 0;  // ticks of the send timer while talking
  uint64_t Sent = 0;       // datagrams the controller sent
  TLinkAccounting Link;
  uint64_t Records = 0;
  uint64_t DuplicateRecords = 0;   // records less than 3/4 of a swing after the one before
  uint64_t CorruptionRecords = 0;  // the same, but made by a corrupted report
  double ExpectedSwings = 0;       // simulated time over the pendulum's period
  long ResidentStartKb = 0;
  long ResidentEndKb = 0;
  uintmax_t LogBytes = 0;
};

class TSoakRun {
 public:
  // Canvas needs the application object of the caller (a QGuiApplication or QApplication).
  explicit TSoakRun(const TFaultPlan& Faults, uint64_t Seed = 11) {
    TBobSimulatorOptions S;
    S.Lockstep = true;
    S.Faults = Faults;
    S.Seed = Seed;
    S.Clock = [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(FClock.EpochMs())); };
    FSimulator = std::make_unique<TBobSimulator>(S);
    std::string Error;
    if (!FSimulator->Bind("127.0.0.1", 0, &Error)) throw std::runtime_error(Error);
    std::filesystem::create_directories(FDir.Str() + "LogFiles");
    std::ofstream(FDir.Str() + "LogFiles/Parameters.txt") << SyncOnCapacitivePass;

    FConsole.OnError = [this](const std::string&) { ++Errors; };
    FConsole.FormCreate(FDir.Str(), "127.0.0.1", std::to_string(FSimulator->Port()));
    FConsole.SwingListeners().Join([this] {
      // One record per swing: a record much less than a period after the one before records a
      // swing a second time (a stale report's centre pass).
      // A corrupted status word can raise a centre-pass flag where there was no pass, or turn a
      // half swing over; without a checksum on the wire no console can tell. A record that
      // follows a corrupted report within a few exchanges is counted apart and is not the
      // measure for the next one.
      const int64_t Now = FClock.EpochMs();
      const bool AfterCorruption = FHaveCorrupted && FSchedule.SendTicks() - FCorruptedTick <= CorruptionReachTicks;
      if (FLastRecordMs >= 0 && Now - FLastRecordMs < SwingMs * 3 / 4)
        ++(AfterCorruption ? FByCorruption : FDuplicates);
      if (!AfterCorruption) FLastRecordMs = Now;
    });
    FSchedule.AfterSend = [this] {
      FSimulator->ServiceOnce();
      if (FSimulator->FaultCounts().Corrupted != FCorrupted) {
        FCorrupted = FSimulator->FaultCounts().Corrupted;
        FCorruptedTick = FSchedule.SendTicks();
        FHaveCorrupted = true;
      }
    };
    FConsole.Dispatch([this] { FConsole.Form().CbxTalk.SetChecked(true); });
    FStartKb = ResidentKb();
  }

  void RunSeconds(double Seconds) {
    FSchedule.RunUntil(FClock.EpochMs() + static_cast<int64_t>(Seconds * 1000));
    FSeconds += Seconds;
  }

  // Takes in what has been sent: the controller stops answering (replies still held back by a
  // delay are never sent), and the console ticks on until nothing more arrives.
  void Drain() {
    FSchedule.AfterSend = nullptr;
    for (int Quiet = 0; Quiet < 3;) {
      const uint64_t Before = FConsole.Accounting().Received();
      FSchedule.RunUntil(FClock.EpochMs() + 90);
      Quiet = FConsole.Accounting().Received() == Before ? Quiet + 1 : 0;
    }
  }

  TSoakFigures Figures() const {
    TSoakFigures F;
    F.Exchanges = FSchedule.SendTicks();
    F.Sent = FSimulator->Counts().Replies;
    F.Link = FConsole.Accounting();
    F.Records = FConsole.Logging().DataRecords;
    F.DuplicateRecords = FDuplicates;
    F.CorruptionRecords = FByCorruption;
    F.ExpectedSwings = FSeconds / TPendulumOptions{}.PeriodSeconds;
    F.ResidentStartKb = FStartKb;
    F.ResidentEndKb = ResidentKb();
    for (const auto& E : std::filesystem::directory_iterator(FDir.Str() + "LogFiles"))
      if (E.is_regular_file()) F.LogBytes += E.file_size();
    return F;
  }

  const TConsole& Console() const { return FConsole; }
  const TBobSimulator& Simulator() const { return *FSimulator; }
  std::string LogDir() const { return FDir.Str() + "LogFiles/"; }
  uint64_t Errors = 0;  // errors the console reported

 private:
  // The drive timed from the capacitive centre pass, the detector on, defaults elsewhere.
  static constexpr const char* SyncOnCapacitivePass =
      "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n150\n"
      " 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n 1.0000000000000000E-001\n"
      "320\n";

  TTempDir FDir;
  TSimulatedClock FClock{1767225600000};  // 2026-01-01 00:00:00 UTC
  TQtCanvas FCanvas{MainWindowClientWidth, MainWindowClientHeight, clSkyBlue};
  TPosixUdpPortFactory FPorts;
  TConsole FConsole{FCanvas, FClock, FPorts, {.ReceiveTimeOutMs = 0}};  // the simulator has answered before the tick
  TTimerSchedule FSchedule{FConsole, FClock};
  std::unique_ptr<TBobSimulator> FSimulator;
  static constexpr int64_t SwingMs = static_cast<int64_t>(TPendulumOptions{}.PeriodSeconds * 1000);
  int64_t FLastRecordMs = -1;
  uint64_t FByCorruption = 0;
  // The exchanges a corrupted report can reach: taken in on the next one, or up to a delay later.
  static constexpr uint64_t CorruptionReachTicks = 5;
  uint64_t FCorrupted = 0;
  uint64_t FCorruptedTick = 0;
  bool FHaveCorrupted = false;
  uint64_t FDuplicates = 0;
  double FSeconds = 0;
  long FStartKb = 0;
};
