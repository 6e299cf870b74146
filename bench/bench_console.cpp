// One exchange of the console with a report waiting in its socket: receive, decode, handle,
// process the position, build and send the command, update the fields. The test's peer on
// 127.0.0.1 plays the controller; the send timer's wait is not counted.

#include <benchmark/benchmark.h>

#include <cmath>

#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "link/report_decoding.h"
#include "support/controller_peer.h"
#include "support/report_builder.h"
#include "support/temp_dir.h"

#include "bench_support.h"

namespace {

struct TBenchConsole {
  TBenchConsole() {
    Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port());
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
    Console.Dispatch([this] { Console.Form().TimerSend.Tick(); });
    Peer.ReceiveCommand();
  }
  // A report of the bob somewhere on its swing, numbered in sequence.
  std::string Report(int K) {
    const double Phase = 2 * 3.141592653589793 * (K % 44) / 44.0;
    const auto N = static_cast<uint16_t>(700 + 150 * std::sin(Phase));
    const auto S = static_cast<uint16_t>(1400 - N);
    return TReportBuilder()
        .Status(K % 44 < 22 ? 0x100 : 0)
        .Word(ReportOffset::ADC_North, N)
        .Word(ReportOffset::ADC_South, S)
        .Word(ReportOffset::ADC_East, 700)
        .Word(ReportOffset::ADC_West, 700)
        .Number(static_cast<uint8_t>(K))
        .AsString();
  }

  TTempDir Dir;
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, 0xA6CAF0};
  TPosixUdpPortFactory Ports;
  TControllerPeer Peer;
  TConsole Console{Canvas, Clock, Ports};
};

void BM_ConsoleExchange(benchmark::State& State) {
  EnsureGuiApplication();
  TBenchConsole B;
  int K = 0;
  for (auto _ : State) {
    State.PauseTiming();
    B.Peer.Reply(B.Report(K++));
    State.ResumeTiming();
    B.Console.Dispatch([&B] { B.Console.Form().TimerSend.Tick(); });
    State.PauseTiming();
    B.Peer.ReceiveCommand(100);
    State.ResumeTiming();
  }
  State.counters["accepted"] = B.Console.Image().InCount;
}
BENCHMARK(BM_ConsoleExchange);

}  // namespace
