// The web face of the console program under attack: 32 hostile connections (16 streaming
// empty lines before a request line that never comes, 16 sending a head one byte a second)
// beside 8 normal clients asking for /metrics on kept-alive connections, for 20 s. Reported:
// the normal clients' answer times (p50, p99, the longest, and requests left unanswered for
// 5 s), the console's resident memory growth (its peak over the start), and the exchange with
// the simulated controller meanwhile (reports handled per second, late and missed).
// Aims: p99 under 50 ms, memory growth at most 16 MB, 11.1 reports/s with none late or missed.
// hostile_MB_written is what the hostile clients' own kernel took from them; most of it never
// reaches the console, which reads at most a head and lets the kernel hold 32 KiB per client.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "serve/console_process.h"
#include "serve/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ResidentMegabytes(int64_t Pid) {
  std::ifstream F("/proc/" + std::to_string(Pid) + "/status");
  std::string Line;
  while (std::getline(F, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stod(Line.substr(6)) / 1024.0;
  return 0;
}

double Sample(const std::string& Metrics, const std::string& Name) {
  const size_t At = Metrics.find("\n" + Name + " ");
  return At == std::string::npos ? -1 : std::stod(Metrics.substr(At + Name.size() + 2));
}

// A hostile client: connects again whenever it is closed, for as long as Stop is not set.
void Hostile(uint16_t Port, bool Stream, const std::atomic<bool>& Stop, std::atomic<int64_t>& Bytes) {
  const std::string Lines(4096, '\n');
  while (!Stop) {
    THttpConnection C(Port);
    if (!C.Connected()) {
      std::this_thread::sleep_for(10ms);
      continue;
    }
    if (!Stream && !C.Send("GET /metrics HTTP/1.1\r\n")) continue;
    while (!Stop) {
      if (Stream) {
        if (!C.Send(Lines)) break;
        Bytes += static_cast<int64_t>(Lines.size());
      } else {
        if (!C.Send("X")) break;
        Bytes += 1;
        if (C.ClosedWithin(1000)) break;
      }
      if (C.ClosedWithin(1)) break;
    }
  }
}

void BM_WebFaceUnderHostileClients(benchmark::State& State) {
  int Argc = 1;
  char Name[] = "bench";
  char* Argv[] = {Name, nullptr};
  std::unique_ptr<QCoreApplication> App;
  if (!QCoreApplication::instance()) App = std::make_unique<QCoreApplication>(Argc, Argv);
  for (auto _ : State) {
    TConsoleProcess Console({"--simulate", "--talk"}, false);
    if (Console.Port == 0) {
      State.SkipWithError(("the console did not serve: " + Console.Errors()).c_str());
      return;
    }
    const uint16_t Port = Console.Port;
    std::this_thread::sleep_for(3s);  // the exchange under way, the console's memory settled
    const std::string Before = HttpGet(Port, "/metrics").Body;
    const auto BeforeAt = Clock::now();
    const double RssStart = ResidentMegabytes(Console.Pid());

    std::atomic<bool> Stop{false};
    std::atomic<int64_t> HostileBytes{0};
    std::vector<std::thread> Threads;
    for (int K = 0; K < 32; ++K)
      Threads.emplace_back(Hostile, Port, K % 2 == 0, std::cref(Stop), std::ref(HostileBytes));
    std::this_thread::sleep_for(500ms);  // the hostile ones hold their places first

    std::vector<std::vector<double>> Times(8);
    std::atomic<int> Unanswered{0};
    std::vector<std::thread> Normal;
    const auto Start = Clock::now();
    for (int K = 0; K < 8; ++K) {
      Normal.emplace_back([&, K] {
        std::unique_ptr<THttpConnection> C;
        while (!Stop) {
          const auto T0 = Clock::now();
          if (!C) C = std::make_unique<THttpConnection>(Port);
          THttpReply R;
          if (C->Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) R = C->Read(false, 5000);
          if (R.Status == 0 && !Stop) {
            // Closed while idle: asked again on a new connection, the time counted from the first try.
            C = std::make_unique<THttpConnection>(Port);
            if (C->Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) R = C->Read(false, 5000);
          }
          if (R.Status != 200) {
            if (!Stop) ++Unanswered;
            C.reset();
            continue;
          }
          Times[K].push_back(std::chrono::duration<double, std::milli>(Clock::now() - T0).count());
          if (R.Closed || (R.Headers.count("connection") && R.Headers.at("connection") == "close")) C.reset();
          std::this_thread::sleep_for(20ms);
        }
      });
    }
    double RssPeak = RssStart;
    while (Clock::now() - Start < 20s) {
      std::this_thread::sleep_for(200ms);
      RssPeak = std::max(RssPeak, ResidentMegabytes(Console.Pid()));
    }
    Stop = true;
    for (std::thread& T : Normal) T.join();
    for (std::thread& T : Threads) T.join();
    const std::string After = HttpGet(Port, "/metrics").Body;
    const double ExchangeSeconds = std::chrono::duration<double>(Clock::now() - BeforeAt).count();

    std::vector<double> All;
    for (const auto& T : Times) All.insert(All.end(), T.begin(), T.end());
    std::sort(All.begin(), All.end());
    const auto Quantile = [&](double Q) {
      return All.empty() ? -1.0 : All[std::min(All.size() - 1, static_cast<size_t>(Q * All.size()))];
    };
    const std::string Handled = "precessa_datagrams_total{outcome=\"handled\"}";
    const std::string Late = "precessa_datagrams_total{outcome=\"late\"}";
    State.counters["normal_requests"] = static_cast<double>(All.size());
    State.counters["normal_p50_ms"] = Quantile(0.50);
    State.counters["normal_p99_ms"] = Quantile(0.99);
    State.counters["normal_max_ms"] = All.empty() ? -1 : All.back();
    State.counters["normal_unanswered"] = Unanswered.load();
    State.counters["hostile_MB_written"] = static_cast<double>(HostileBytes.load()) / 1e6;
    State.counters["rss_start_MB"] = RssStart;
    State.counters["rss_growth_MB"] = RssPeak - RssStart;
    State.counters["reports_per_s"] = (Sample(After, Handled) - Sample(Before, Handled)) / ExchangeSeconds;
    State.counters["reports_late"] = Sample(After, Late) - Sample(Before, Late);
    State.counters["reports_missed"] =
        Sample(After, "precessa_missed_messages_total") - Sample(Before, "precessa_missed_messages_total");
  }
}
BENCHMARK(BM_WebFaceUnderHostileClients)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
