// The console and the simulator together on simulated time, as fast as the exchanges allow:
// every tick receives the report, handles it, processes the position, builds and sends the
// command, and the simulator moves the pendulum 90 ms and answers. Reported as exchanges per
// second of wall time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "console/simulated_clock.h"
#include "console/timer_schedule.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "sim/bob_simulator.h"
#include "support/temp_dir.h"

#include "bench_support.h"

namespace {

struct TBenchRun {
  TBenchRun() {
    TBobSimulatorOptions S;
    S.Lockstep = true;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Bind("127.0.0.1", 0);
    std::filesystem::create_directories(Dir.Str() + "LogFiles");
    // The drive timed from the capacitive centre pass, so every swing is measured and logged.
    std::ofstream(Dir.Str() + "LogFiles/Parameters.txt")
        << "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n"
           "150\n 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n"
           " 1.0000000000000000E-001\n320\n";
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    Schedule.AfterSend = [this] { Simulator->ServiceOnce(); };
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }
  TTempDir Dir;
  TSimulatedClock Clock{TSimulatedClock::WallEpochMs()};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, 0xA6CAF0};
  TPosixUdpPortFactory Ports;
  TConsole Console{Canvas, Clock, Ports, {.ReceiveTimeOutMs = 0}};  // the simulator has answered before the tick
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
};

void BM_SimulatedExchanges(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchRun Run;
  for (auto _ : State) Run.Schedule.RunUntil(Run.Clock.EpochMs() + 60'000);  // one simulated minute
  State.SetItemsProcessed(static_cast<int64_t>(Run.Schedule.SendTicks()));
  State.counters["accepted"] = static_cast<double>(Run.Console.Image().InCount);
}
BENCHMARK(BM_SimulatedExchanges)->Unit(benchmark::kMillisecond);

}  // namespace
