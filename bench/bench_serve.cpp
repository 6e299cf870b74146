// What the HTTP face costs the console's thread: one snapshot (every 250 ms), with the two
// pictures (once a second), and what it costs the server's thread per answer.

#include <benchmark/benchmark.h>

#include "console/console_internals.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"
#include "link/posix_udp_port.h"
#include "serve/serve_feed.h"
#include "serve/serve_metrics.h"
#include "serve/serve_status.h"
#include "support/controller_peer.h"
#include "support/temp_dir.h"

#include "bench_support.h"

namespace {

// Built in member order: Canvas, Clock and Ports must come before Console, and Console before
// Feed, since each is made from the ones above it.
struct TServedConsole {
  TServedConsole() {
    Console.FormCreate(Dir.Str(), "127.0.0.1", Peer.Port());
    // Talk is switched on inside Dispatch, the way the console's own thread would do it.
    Console.Dispatch([this] { Console.Form().CbxTalk.SetChecked(true); });
    // 200 memo lines give every snapshot a realistic amount of memo text to take.
    for (int K = 0; K < 200; ++K) Console.Form().MemoAdd("a memo line of the console, number " + std::to_string(K));
    TConsoleInternals::Logging(Console).LogData();
  }
  TTempDir Dir;
  TControllerPeer Peer;
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, clSkyBlue};
  TSystemClock Clock;
  TPosixUdpPortFactory Ports;
  TConsole Console{Canvas, Clock, Ports};
  TServeFeed Feed{Console, &Canvas};
};

void BM_ServeSnapshot(benchmark::State& State) {
  EnsureGuiApplication();
  TServedConsole C;
  // The argument 0 or 1 picks whether Take also renders the pictures, so both costs are reported.
  const bool Pictures = State.range(0) != 0;
  for (auto _ : State) benchmark::DoNotOptimize(C.Feed.Take(0, Pictures));
}
BENCHMARK(BM_ServeSnapshot)->Arg(0)->Arg(1)->ArgName("pictures")->Unit(benchmark::kMicrosecond);

void BM_ServeMetricsAndStatus(benchmark::State& State) {
  EnsureGuiApplication();
  TServedConsole C;
  // The snapshot is taken once, before the loop, so only the formatting of metrics text and status
  // JSON is timed.
  const TServeSnapshot S = C.Feed.Take(0, false);
  for (auto _ : State) {
    benchmark::DoNotOptimize(FormatMetricsText(ServeMetrics(S, 10)));
    benchmark::DoNotOptimize(FormatStatusJson(S, 10));
  }
}
BENCHMARK(BM_ServeMetricsAndStatus)->Unit(benchmark::kMicrosecond);

}  // namespace
