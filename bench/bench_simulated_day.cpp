// What a keeper's trial costs: the console beside its simulator at --speed max, from the demo
// parameter set, the link's UDP loopback path in the loop, as the console program runs it
// (without the window's repaints). A few simulated hours are run and their CPU time is reported
// as CPU seconds per simulated day (counter "cpu_s_per_simulated_day") and per simulated week,
// with the simulator's integration step as the argument, in ticks of 0.1 ms (the console's is 10).

#include <benchmark/benchmark.h>

#include <ctime>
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

constexpr int SimulatedHours = 2;

double ProcessCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

struct TSimulatedConsole {
  explicit TSimulatedConsole(int StepTicks) {
    TBobSimulatorOptions S;
    S.Lockstep = true;  // as the console's simulator on simulated time
    S.Controller.StepTicks = StepTicks;
    Simulator = std::make_unique<TBobSimulator>(S);
    Simulator->Bind("127.0.0.1", 0);
    Console.FormCreate(Dir.Str(), "127.0.0.1", std::to_string(Simulator->Port()));
    Schedule.AfterSend = [this] { Simulator->ServiceOnce(); };
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
  }
  TTempDir Dir;
  TSimulatedClock Clock{TSimulatedClock::WallEpochMs()};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, 0xA6CAF0};
  TPosixUdpPortFactory Ports;
  // The simulator has answered before the tick; the demo set is made for its pendulum.
  TConsole Console{Canvas, Clock, Ports, {.ReceiveTimeOutMs = 0, .UseDemoParameters = true}};
  TTimerSchedule Schedule{Console, Clock};
  std::unique_ptr<TBobSimulator> Simulator;
};

void BM_SimulatedDayAtMaxSpeed(benchmark::State& State) {
  EnsureGuiApplication();
  TSimulatedConsole Run(static_cast<int>(State.range(0)));
  double Cpu = 0;
  for (auto _ : State) {
    const double Start = ProcessCpuSeconds();
    Run.Schedule.RunUntil(Run.Clock.EpochMs() + SimulatedHours * 3'600'000LL);
    Cpu += ProcessCpuSeconds() - Start;
  }
  const double Days = static_cast<double>(SimulatedHours) * static_cast<double>(State.iterations()) / 24;
  State.counters["cpu_s_per_simulated_day"] = Cpu / Days;
  State.counters["cpu_s_per_simulated_week"] = 7 * Cpu / Days;
  State.counters["exchanges"] = static_cast<double>(Run.Schedule.SendTicks());
}
BENCHMARK(BM_SimulatedDayAtMaxSpeed)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
