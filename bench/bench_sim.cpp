// The bob controller simulator: one lockstep exchange (a command in, 90 ms of pendulum, the
// report out), in the pure controller and over a loopback socket.

#include <benchmark/benchmark.h>

#include <chrono>

#include "sim/bob_controller.h"
#include "sim/bob_simulator.h"
#include "sim/sim_test_support.h"
#include "sim/udp_client.h"

namespace {

// The console's usual command with the drive and the rim detector at work.
TCommandBuilder BusyCommand() {
  return UsualCommand()
      .Set(BobWire::CommandBit::EnableDrive | BobWire::CommandBit::EnableDetectorRimPass_Mag |
           BobWire::CommandBit::EnableDetectorCenterPass_Mag | (1u << 8))
      .Rim1Window(2000, 8000);
}

void BM_LockstepExchange(benchmark::State& State) {
  TBobControllerOptions Options;
  TBobController Controller(Options);
  const TCommandBuilder Command = BusyCommand();
  for (auto _ : State) {
    benchmark::DoNotOptimize(Controller.Exchange(Command.Bytes.data(), Command.Bytes.size(), LockstepTicks));
  }
}
BENCHMARK(BM_LockstepExchange)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_LoopbackLockstepExchange(benchmark::State& State) {
  TBobSimulatorOptions Options;
  Options.Lockstep = true;
  TBobSimulator Simulator(Options);
  if (!Simulator.Bind("127.0.0.1", 0)) {
    State.SkipWithError("cannot bind a loopback port");
    return;
  }
  TUdpClient Client;
  const TCommandBuilder Command = BusyCommand();
  for (auto _ : State) {
    Client.SendTo(Simulator.Port(), Command.Bytes.data(), Command.Bytes.size());
    Simulator.Poll(std::chrono::milliseconds(100));
    benchmark::DoNotOptimize(Client.Receive(100));
  }
}
BENCHMARK(BM_LoopbackLockstepExchange)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
