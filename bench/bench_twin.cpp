// What a twin's prediction costs: the bare twin run (the controller and its pendulum stepped
// directly, a command every 90 ms, the true orbit once a swing) of the default pendulum under the
// demo set's drive. A few simulated hours are run and their CPU time is reported as CPU seconds
// per simulated day (counter "cpu_s_per_simulated_day"); precessa-twin runs two such days.

#include <benchmark/benchmark.h>

#include <ctime>

#include "sim/twin_run.h"
#include "support/twin_drive.h"

namespace {

constexpr double TwinBenchHours = 6;

double TwinCpuSeconds() {
  timespec T{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

void BM_TwinDay(benchmark::State& State) {
  TTwinRunOptions Options;
  Options.Drive = TwinTestDrive();
  Options.Hours = TwinBenchHours;
  Options.Controller.Pendulum.AnisotropyPpm = 10;
  Options.Controller.Pendulum.AnisotropyAzimuthDeg = 120;
  double Cpu = 0;
  size_t Swings = 0;
  for (auto _ : State) {
    const double Start = TwinCpuSeconds();
    const std::vector<TTwinSample> Samples = RunTwin(Options);
    Cpu += TwinCpuSeconds() - Start;
    Swings = Samples.size();
    benchmark::DoNotOptimize(Samples.data());
  }
  const double Days = TwinBenchHours * static_cast<double>(State.iterations()) / 24;
  State.counters["cpu_s_per_simulated_day"] = Cpu / Days;
  State.counters["swings"] = static_cast<double>(Swings);
}
BENCHMARK(BM_TwinDay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
