// The console program with its HTTP face against real parts: a Prometheus scraping it, a headless
// Chromium loading its page, a hundred clients while its exchange keeps time, a client that never
// finishes its request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <thread>
#include <vector>

#include "console/console_rig.h"
#include "console_process.h"
#include "http_client.h"
#include "promtool.h"
#include "support/controller_peer.h"
#include "support/report_builder.h"
#include "support/sanitizers.h"

namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;
using TSteady = std::chrono::steady_clock;

// A Prometheus of our own on a free loopback port with a fresh storage folder, scraping the
// console every second and loading the alert rules of deploy/.
class TPrometheus {
 public:
  explicit TPrometheus(uint16_t ConsolePort) : Port(FreeLoopbackPort()) {
    const std::string Rules = std::string(PRECESSA_SOURCE_DIR) + "/deploy/prometheus/precessa-rules.yml";
    std::ofstream(Dir.Str() + "prometheus.yml") << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                                                   "rule_files:\n  - "
                                                << Rules
                                                << "\nscrape_configs:\n  - job_name: precessa\n    static_configs:\n"
                                                   "      - targets: ['127.0.0.1:"
                                                << ConsolePort << "']\n";
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setStandardOutputFile(QString::fromStdString(Dir.Str() + "prometheus.out"));
    FProcess.start("prometheus", {QString::fromStdString("--config.file=" + Dir.Str() + "prometheus.yml"),
                                  QString::fromStdString("--storage.tsdb.path=" + Dir.Str() + "data"),
                                  QString("--web.listen-address=127.0.0.1:%1").arg(Port)});
  }
  ~TPrometheus() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(10000)) FProcess.kill(), FProcess.waitForFinished(5000);
  }
  // The value of an instant query with one series, NaN while there is none.
  double Query(const std::string& Expression) {
    const TToolResult R = RunTool(
        "promtool", {"query", "instant", QString("http://127.0.0.1:%1").arg(Port), QString::fromStdString(Expression)});
    const size_t Arrow = R.Output.find("=> ");
    if (R.ExitCode != 0 || Arrow == std::string::npos) return std::nan("");
    return std::strtod(R.Output.c_str() + Arrow + 3, nullptr);
  }
  std::string Log() { return FileText(Dir.Str() + "prometheus.out"); }

  static std::string FileText(const std::string& Path) {
    std::ifstream F(Path);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }

  TTempDir Dir;
  uint16_t Port;

 private:
  QProcess FProcess;
};

struct LiveConsole : ::testing::Test {
  LiveConsole() { EnsureApplication(); }
};

// Prometheus scrapes the console running against its simulator at ten times real time and sees
// the swings grow; the alert rules load; Chromium shows the live page with the figures in it.
TEST_F(LiveConsole, PrometheusAndChromiumSeeItSwing) {
  TConsoleProcess Console({"--simulate", "--speed", "10", "--talk"}, true);
  ASSERT_NE(Console.Port, 0) << Console.Errors();
  TPrometheus Prometheus(Console.Port);

  // Two readings of the swing counter, the second larger than the first.
  double First = std::nan(""), Last = std::nan("");
  for (auto Until = TSteady::now() + 60s; TSteady::now() < Until; std::this_thread::sleep_for(1s)) {
    const double V = Prometheus.Query("precessa_swings_total{job=\"precessa\"}");
    if (std::isnan(V)) continue;
    if (std::isnan(First)) First = V;
    Last = V;
    if (Last > First) break;
  }
  ASSERT_FALSE(std::isnan(First)) << Prometheus.Log();
  EXPECT_GT(Last, First);
  EXPECT_EQ(Prometheus.Query("up{job=\"precessa\"}"), 1);
  EXPECT_EQ(Prometheus.Query("precessa_talking"), 1);
  EXPECT_GT(Prometheus.Query("precessa_semi_major_axis_meters"), 0.1);
  EXPECT_NEAR(Prometheus.Query("precessa_amplitude_meters"), 0.23, 0.01);
  EXPECT_NEAR(Prometheus.Query("precessa_period_seconds"), 4.0, 0.2);
  // The rules of deploy/ loaded, and none fires for a pendulum that swings and talks.
  EXPECT_TRUE(std::isnan(Prometheus.Query("count(ALERTS{alertstate=\"firing\"})")));
  EXPECT_THAT(Prometheus.Log(), ::testing::Not(HasSubstr("level=error")));

  // The page in a real browser: after its script has run, the figures are in the DOM.
  const TToolResult Dom =
      RunTool("chromium",
              {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               QString::fromStdString("--user-data-dir=" + Console.Dir.Str() + "chromium"),
               "--virtual-time-budget=5000", "--dump-dom", QString("http://127.0.0.1:%1/").arg(Console.Port)},
              {}, {}, 90000);
  ASSERT_EQ(Dom.ExitCode, 0) << Dom.Output;
  EXPECT_THAT(Dom.Output, HasSubstr("data-state=\"talking\""));
  const QRegularExpression Swings(R"(id="precessa_swings_total">(\d+)<)");
  const QRegularExpressionMatch M = Swings.match(QString::fromStdString(Dom.Output));
  ASSERT_TRUE(M.hasMatch()) << Dom.Output;
  EXPECT_GE(M.captured(1).toDouble(), First);
  EXPECT_THAT(Dom.Output, ::testing::ContainsRegex(R"(id="precessa_period_seconds"[^>]*>[0-9]\.[0-9]{4} s<)"));
  // Minutes into the run the hour's rate is withheld, and the page says why.
  EXPECT_THAT(Dom.Output, ::testing::ContainsRegex(R"(id="rate_1h"[^>]*>---- (settling|filling \([0-9]+ %\))<)"));
  // The latest swing record, in the data log's order: the status word first, the pressure last.
  EXPECT_THAT(Dom.Output,
              ::testing::ContainsRegex(R"(<div id="record"><div><span>Status</span><span>[0-9A-F]+</span></div>.*)"
                                       R"(<div><span>Baro</span><span>[0-9]+</span></div></div>)"));
  EXPECT_TRUE(Console.Running()) << Console.Errors();
}

// A port that is taken keeps the face away, not the console: it says so and runs on.
TEST_F(LiveConsole, RunsOnWhenItsPortIsTaken) {
  TConsoleProcess First({}, false);
  ASSERT_NE(First.Port, 0) << First.Errors();
  TConsoleProcess Second({"--serve", QString("127.0.0.1:%1").arg(First.Port)}, false);
  EXPECT_EQ(Second.Port, 0);
  EXPECT_THAT(Second.Errors(), HasSubstr("cannot serve on 127.0.0.1:" + std::to_string(First.Port)));
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(Second.Running());
  EXPECT_EQ(HttpGet(First.Port, "/metrics").Status, 200);
}

// Each interval between two commands the console sent, in milliseconds.
std::vector<double> Intervals(const std::vector<TSteady::time_point>& Times) {
  std::vector<double> D;
  for (size_t K = 1; K < Times.size(); ++K)
    D.push_back(std::chrono::duration<double, std::milli>(Times[K] - Times[K - 1]).count());
  return D;
}
double Percentile(std::vector<double> V, double P) {
  if (V.empty()) return std::nan("");
  std::sort(V.begin(), V.end());
  return V[std::min(V.size() - 1, static_cast<size_t>(P * static_cast<double>(V.size())))];
}

// The exchange on real time keeps its 90 ms while a hundred clients ask for everything at once;
// meanwhile a client that never finishes its request gives way to the crowd, and one alone is
// cut off after 10 s; a head beyond 8 KiB and a POST are refused by the program itself.
TEST_F(LiveConsole, ExchangeKeepsItsCadenceUnderAHundredClients) {
  TControllerPeer Peer;
  TConsoleProcess Console({"--controller", QString::fromStdString("127.0.0.1:" + Peer.Port()), "--talk"}, false);
  ASSERT_NE(Console.Port, 0) << Console.Errors();

  // The controller's side: answer every command with a report, note when each came.
  std::atomic<bool> Stop{false};
  std::vector<TSteady::time_point> Commands;
  std::mutex CommandsMutex;
  std::thread Controller([&] {
    uint8_t Number = 0;
    while (!Stop) {
      const std::string C = Peer.ReceiveCommand(50);
      if (C.size() != 40) continue;
      {
        std::lock_guard<std::mutex> Lock(CommandsMutex);
        Commands.push_back(TSteady::now());
      }
      Peer.Reply(TReportBuilder().Number(Number++).AsString());
    }
  });
  auto CommandsBetween = [&](TSteady::time_point From, TSteady::time_point To) {
    std::lock_guard<std::mutex> Lock(CommandsMutex);
    std::vector<TSteady::time_point> In;
    for (const auto T : Commands)
      if (T >= From && T < To) In.push_back(T);
    return In;
  };

  // A client that never finishes its head; while the crowd below waits for places it gives way.
  THttpConnection Stalling(Console.Port);
  Stalling.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n");

  std::this_thread::sleep_for(1s);  // talking has begun
  const auto BaseFrom = TSteady::now();
  std::this_thread::sleep_for(3s);
  const auto BaseTo = TSteady::now();

  const char* Paths[] = {"/metrics", "/api/status", "/compass.png", "/timedisplay.png", "/"};
  std::atomic<int> Answered{0}, Failed{0};
  std::vector<std::thread> Clients;
  const auto LoadFrom = TSteady::now();
  const auto LoadTo = LoadFrom + 4s;
  for (int K = 0; K < 100; ++K)
    Clients.emplace_back([&, K] {
      // Clients sit on other machines; here they share the console's processors, so they yield
      // to it as those would not need to.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
      for (int N = 0; TSteady::now() < LoadTo; ++N) {
        const THttpReply R = HttpGet(Console.Port, Paths[(K + N) % 5]);
        (R.Status == 200 ? Answered : Failed)++;
      }
    });
  for (std::thread& T : Clients) T.join();
  const auto LoadEnd = TSteady::now();
  EXPECT_TRUE(Stalling.ClosedWithin(1000));
  EXPECT_EQ(Stalling.Pending(), "");
  // With nobody waiting, a slow client keeps its place until its 10 s are up.
  THttpConnection Slow(Console.Port);
  Slow.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  const auto SlowStart = TSteady::now();

  const THttpReply Post = HttpGet(Console.Port, "/metrics", "POST");
  EXPECT_EQ(Post.Status, 405);
  THttpConnection Big(Console.Port);
  Big.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(9000, 'p') + "\r\n\r\n");
  EXPECT_EQ(Big.Read().Status, 431);

  // The slow client: cut off 10 s after it connected, not before.
  EXPECT_FALSE(Slow.ClosedWithin(static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SlowStart + 9500ms - TSteady::now()).count())));
  EXPECT_TRUE(Slow.ClosedWithin(3000));
  EXPECT_THAT(Slow.Pending(), HasSubstr("408 Request Timeout"));
  Stop = true;
  Controller.join();

  const std::vector<double> Base = Intervals(CommandsBetween(BaseFrom, BaseTo));
  const std::vector<double> Load = Intervals(CommandsBetween(LoadFrom, LoadEnd));
  const double LoadSeconds = std::chrono::duration<double>(LoadEnd - LoadFrom).count();
  const double Mean = std::accumulate(Load.begin(), Load.end(), 0.0) / static_cast<double>(Load.size());
  std::printf("exchange interval, quiet: median %.1f ms, p99 %.1f ms, max %.1f ms (%zu)\n", Percentile(Base, 0.5),
              Percentile(Base, 0.99), Percentile(Base, 1.0), Base.size());
  std::printf(
      "exchange interval, 100 clients: median %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms, mean %.2f ms (%zu); "
      "%d answers, %d failures in %.1f s\n",
      Percentile(Load, 0.5), Percentile(Load, 0.9), Percentile(Load, 0.99), Percentile(Load, 1.0), Mean, Load.size(),
      Answered.load(), Failed.load(), LoadSeconds);
  EXPECT_TRUE(Console.Running()) << Console.Errors();
#if PRECESSA_UNDER_ASAN
  // Under the sanitizers the console and a hundred clients run several times slower on the same
  // processors; the figures are printed, and the exchange must only go on, answering nearly all.
  EXPECT_GT(Answered.load(), 0);
  EXPECT_LE(Failed.load() * 20, Answered.load());
  EXPECT_GE(static_cast<double>(Load.size() + 1), LoadSeconds * 1000.0 / 90.0 / 2);
#else
  EXPECT_EQ(Failed.load(), 0);
  EXPECT_GT(Answered.load(), 500);
  // The timer's own period (Qt may run a 90 ms timer a few per cent short) is the quiet median.
  // Under load every tick still comes on that period and nine in ten within 15 ms of it; the
  // medians and the upper decile leave out the odd hiccup of a busy machine, which a quiet run
  // has as well.
  const double QuietMedian = Percentile(Base, 0.5);
  EXPECT_NEAR(QuietMedian, 90.0, 5.0);
  EXPECT_NEAR(Percentile(Load, 0.5), QuietMedian, 2.0);
  EXPECT_LT(Percentile(Load, 0.9), QuietMedian + 15.0);
  EXPECT_GE(static_cast<double>(Load.size() + 1), LoadSeconds * 1000.0 / QuietMedian - 3);
#endif
}

}  // namespace
