// The HTTP face of a console in this process: what each route answers, the methods it refuses,
// and the bounds that keep any client from holding it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "console/console_internals.h"
#include "console/console_rig.h"
#include "http_client.h"
#include "serve/serve.h"
#include "served_face.h"

namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

std::string FileText(const std::string& Path) {
  std::ifstream F(Path, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

struct HttpFace : ::testing::Test, TServedFace {
  void SetUp() override { Serve(); }
};

struct TRouteCase {
  const char* Path;
  const char* ContentType;
  std::function<void(const std::string&)> CheckBody;
};

// Every route answers GET with its content and HEAD with the same head and no body; the
// connection stays usable after a HEAD.
TEST_F(HttpFace, RoutesAnswerGetAndHeadAlike) {
  const TRouteCase Routes[] = {
      {"/", "text/html; charset=utf-8",
       [](const std::string& B) {
         EXPECT_THAT(B, HasSubstr("<title>Precessa</title>"));
         EXPECT_THAT(B, HasSubstr("fetch(\"/api/status\""));
         EXPECT_THAT(B, ::testing::Not(HasSubstr("http")));  // nothing from elsewhere
       }},
      {"/metrics", "text/plain; version=0.0.4; charset=utf-8",
       [](const std::string& B) {
         EXPECT_THAT(B, HasSubstr("\nprecessa_talking 1\n"));
         EXPECT_THAT(B, HasSubstr("# TYPE precessa_swings_total counter\n"));
       }},
      {"/api/status", "application/json",
       [](const std::string& B) {
         const QJsonDocument D = QJsonDocument::fromJson(QByteArray::fromStdString(B));
         EXPECT_TRUE(D["talking"].toBool());
         EXPECT_EQ(D["metrics"]["precessa_up"].toDouble(), 1);
       }},
      {"/compass.png", "image/png",
       [](const std::string& B) { EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(B)).size(), QSize(331, 331)); }},
      {"/timedisplay.png", "image/png",
       [](const std::string& B) { EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(B)).size(), QSize(511, 331)); }},
  };
  for (const TRouteCase& R : Routes) {
    SCOPED_TRACE(R.Path);
    THttpConnection C(Port);
    ASSERT_TRUE(C.Connected());
    C.Send(std::string("GET ") + R.Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const THttpReply Get = C.Read();
    ASSERT_EQ(Get.Status, 200);
    EXPECT_EQ(Get.Headers.at("content-type"), R.ContentType);
    EXPECT_EQ(Get.Headers.at("cache-control"), "no-store");
    R.CheckBody(Get.Body);

    C.Send(std::string("HEAD ") + R.Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const THttpReply Head = C.Read(true);
    EXPECT_EQ(Head.Status, 200);
    EXPECT_EQ(Head.Headers.at("content-type"), R.ContentType);
    if (R.ContentType != std::string("application/json") &&
        R.ContentType != std::string("text/plain; version=0.0.4; charset=utf-8")) {
      EXPECT_EQ(Head.Headers.at("content-length"), std::to_string(Get.Body.size()));
    }
    // No body came after the head: the next answer on this connection starts clean.
    C.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const THttpReply Next = C.Read();
    EXPECT_EQ(Next.Status, 200);
    EXPECT_THAT(Next.Body, HasSubstr("precessa_up 1"));
  }
}

// Nothing but GET and HEAD: every other method on every route is refused with 405 and the
// methods allowed, and the console is left exactly as it was.
TEST_F(HttpFace, OtherMethodsAreRefusedAndChangeNothing) {
  const std::string Parameters = FileText(Rig.LogDir() + "Parameters.txt");
  const size_t MemoLines = Rig.Console.Form().Memo.Lines().size();
  for (const char* Path : {"/", "/metrics", "/api/status", "/compass.png", "/timedisplay.png"}) {
    for (const char* Method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE"}) {
      SCOPED_TRACE(std::string(Method) + " " + Path);
      THttpConnection C(Port);
      C.Send(std::string(Method) + " " + Path +
             " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: 6\r\n\r\nTalk=0");
      const THttpReply R = C.Read();
      EXPECT_EQ(R.Status, 405);
      EXPECT_EQ(R.Headers.count("allow") ? R.Headers.at("allow") : "", "GET, HEAD");
    }
  }
  EXPECT_TRUE(Rig.Console.Form().CbxTalk.Checked());
  EXPECT_EQ(FileText(Rig.LogDir() + "Parameters.txt"), Parameters);
  EXPECT_EQ(Rig.Console.Form().Memo.Lines().size(), MemoLines);
}

// No route takes a parameter: a query is ignored, an unknown path is 404.
TEST_F(HttpFace, QueriesAreIgnoredAndUnknownPathsNotFound) {
  const THttpReply Q = HttpGet(Port, "/metrics?talk=0&reset=1");
  EXPECT_EQ(Q.Status, 200);
  EXPECT_THAT(Q.Body, HasSubstr("precessa_talking 1\n"));
  EXPECT_TRUE(Rig.Console.Form().CbxTalk.Checked());
  for (const char* Path : {"/nope", "/metrics/", "/api", "/LogFiles/Parameters.txt", "/../Parameters.txt"})
    EXPECT_EQ(HttpGet(Port, Path).Status, 404) << Path;
}

// A figure changed in the console shows at the next snapshot.
TEST_F(HttpFace, AnswersFromTheNewestSnapshot) {
  TConsoleInternals::Logging(Rig.Console).DataRecords = 7;
  EXPECT_THAT(HttpGet(Port, "/metrics").Body, HasSubstr("precessa_swings_total 0\n"));
  Face->Publish(false);
  EXPECT_THAT(HttpGet(Port, "/metrics").Body, HasSubstr("precessa_swings_total 7\n"));
}

// A request head may have 8 KiB, sent at once or in pieces; one byte more is refused with 431 and
// the connection closed. A body (which nothing here takes) beyond that size gets 413.
TEST_F(HttpFace, RequestHeadIsBounded) {
  const struct {
    size_t HeadBytes;
    size_t Piece;  // bytes per send; 0 all at once
    int Status;
  } Cases[] = {{8192, 0, 200}, {8192, 1000, 200}, {8193, 0, 431}, {8193, 1000, 431}, {64 * 1024, 0, 431}};
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::to_string(K.HeadBytes) + " bytes in pieces of " + std::to_string(K.Piece));
    const std::string Start = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
    const std::string Head = Start + std::string(K.HeadBytes - Start.size() - 4, 'p') + "\r\n\r\n";
    ASSERT_EQ(Head.size(), K.HeadBytes);
    THttpConnection C(Port);
    for (size_t At = 0; At < Head.size(); At += K.Piece ? K.Piece : Head.size()) {
      C.Send(Head.substr(At, K.Piece ? K.Piece : Head.size()));
      if (K.Piece) std::this_thread::sleep_for(5ms);
    }
    const THttpReply R = C.Read();
    EXPECT_EQ(R.Status, K.Status);
    if (K.Status != 200) {
      EXPECT_TRUE(C.ClosedWithin(3000));
      EXPECT_EQ(C.Pending(), "");  // the answer's length was told right
    }
  }
  // A body is skipped only when its length is known and small. Chunks could pass for heads: each
  // empty line would start a new head with a new allowance, and the bytes would pile up unanswered.
  std::string Chunks;
  while (Chunks.size() < 200000) Chunks += "2\r\n\r\n\r\n";
  const struct {
    const char* Name;
    std::string Request;
    int Status;
  } Bodies[] = {
      {"large",
       "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n" + std::string(20000, 'b'), 413},
      {"chunked", "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunks, 413},
      {"not a number", "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1e9\r\n\r\n" + Chunks, 400},
      {"negative", "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\n" + Chunks, 400},
      {"two lengths",
       "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\nContent-Length: 9\r\n\r\n" + Chunks, 400},
  };
  for (const auto& B : Bodies) {
    SCOPED_TRACE(B.Name);
    THttpConnection C(Port);
    C.Send(B.Request);
    const THttpReply R = C.Read();
    EXPECT_EQ(R.Status, B.Status);
    EXPECT_TRUE(C.ClosedWithin(3000));
    EXPECT_EQ(C.Pending(), "");
  }
  // A small body of a told length is skipped and the connection answers its request.
  THttpConnection Small(Port);
  Small.Send("POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4\r\n\r\nbody");
  EXPECT_EQ(Small.Read().Status, 405);
  // The server carries on.
  EXPECT_EQ(HttpGet(Port, "/metrics").Status, 200);
}

// Each request gets exactly one answer, the one RFC 9110/9112 asks for, and the connection
// stays open or closes as the request says.
TEST_F(HttpFace, EveryRequestGetsOneFittingAnswer) {
  enum TAfter { KeptOpen, Closed };
  const struct {
    const char* Name;
    std::string Request;
    int Status;
    TAfter After;
  } Cases[] = {
      {"plain GET", "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, KeptOpen},
      {"empty lines before the request line", "\r\n\r\n\n\r\nGET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", 200, KeptOpen},
      {"bare line feeds", "GET /metrics HTTP/1.1\nHost: a\n\n", 200, KeptOpen},
      {"absolute-form target", "GET http://127.0.0.1/metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, KeptOpen},
      {"Connection: close", "GET /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 200, Closed},
      {"HTTP/1.0", "GET /metrics HTTP/1.0\r\n\r\n", 200, Closed},
      {"HTTP/1.0 keep-alive", "GET /metrics HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, KeptOpen},
      {"Upgrade is ignored", "GET / HTTP/1.1\r\nHost: a\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n", 200,
       KeptOpen},
      {"OPTIONS *", "OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", 405, KeptOpen},
      {"CONNECT", "CONNECT 127.0.0.1:443 HTTP/1.1\r\nHost: 127.0.0.1:443\r\n\r\n", 405, KeptOpen},
      {"space in the target", "GET /met rics HTTP/1.1\r\nHost: a\r\n\r\n", 400, Closed},
      {"no version", "GET /metrics\r\nHost: a\r\n\r\n", 400, Closed},
      {"not HTTP", "\x16\x03\x01\x02\x05\xfc\x03\x03\r\n\r\n", 400, Closed},
      {"target not a path", "GET metrics HTTP/1.1\r\nHost: a\r\n\r\n", 400, Closed},
      {"HTTP/9.9", "GET /metrics HTTP/9.9\r\nHost: a\r\n\r\n", 505, Closed},
      {"HTTP/2.0", "GET /metrics HTTP/2.0\r\nHost: a\r\n\r\n", 505, Closed},
      {"HTTP/1.1 without Host", "GET /metrics HTTP/1.1\r\n\r\n", 400, Closed},
      {"two Host fields", "GET /metrics HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, Closed},
      {"space before the colon", "GET /metrics HTTP/1.1\r\nHost : a\r\n\r\n", 400, Closed},
      {"folded field", "GET /metrics HTTP/1.1\r\nHost: a\r\nX-A: b\r\n c\r\n\r\n", 400, Closed},
      {"empty lines beyond the head's bound", std::string(9000, '\n'), 400, Closed},
      {"empty lines and a head beyond the bound",
       std::string(4000, '\n') + "GET /metrics HTTP/1.1\r\nHost: a\r\nX: " + std::string(4500, 'x') + "\r\n\r\n", 431,
       Closed},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    THttpConnection C(Port);
    C.Send(K.Request);
    const THttpReply R = C.Read(false, 3000);
    EXPECT_EQ(R.Status, K.Status);
    if (K.After == Closed) {
      EXPECT_EQ(R.Headers.count("connection") ? R.Headers.at("connection") : "", "close");
      EXPECT_TRUE(C.ClosedWithin(1000));
      EXPECT_EQ(C.Pending(), "");  // nothing after the one answer
    } else {
      EXPECT_FALSE(C.ClosedWithin(200));
      EXPECT_EQ(C.Pending(), "");
      C.Send("GET /api/status HTTP/1.1\r\nHost: a\r\n\r\n");
      EXPECT_EQ(C.Read().Status, 200);
    }
  }
  // A closed connection gives back its place at once.
  for (const auto Until = std::chrono::steady_clock::now() + 2s;
       Face->OpenConnections() > 0 && std::chrono::steady_clock::now() < Until;)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Face->OpenConnections(), 0);
}

struct HttpFaceBounds : HttpFace {
  void SetUp() override {
    TServeLimits L;
    L.MaxConnections = 4;
    L.HeadTimeoutMs = 600;
    Serve(L);
  }
};

// A client that never finishes its head gets 408 and the close once its time is up; one that
// sends nothing is just closed; meanwhile everybody else is served.
TEST_F(HttpFaceBounds, SlowClientsAreCutOff) {
  THttpConnection Slow(Port), Silent(Port);
  Slow.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Wait: ");
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(Port, "/metrics").Status, 200);
  const THttpReply R = Slow.Read(false, 5000);
  const auto Waited = std::chrono::steady_clock::now() - Start;
  EXPECT_EQ(R.Status, 408);
  EXPECT_TRUE(Slow.ClosedWithin(3000));
  EXPECT_EQ(Slow.Pending(), "");
  EXPECT_GE(Waited, 500ms);
  EXPECT_LT(Waited, 3000ms);
  EXPECT_TRUE(Silent.ClosedWithin(3000));
  EXPECT_EQ(Silent.Pending(), "");
  // A kept-alive connection gets the same time for its next head.
  THttpConnection Kept(Port);
  Kept.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(Kept.Read().Status, 200);
  EXPECT_TRUE(Kept.ClosedWithin(3000));
}

// No more connections are open than the bound, whatever the clients do; those beyond it wait and
// are served as places free up.
TEST_F(HttpFaceBounds, ConnectionsAreBounded) {
  std::vector<std::unique_ptr<THttpConnection>> Idle;
  for (int K = 0; K < 8; ++K) Idle.push_back(std::make_unique<THttpConnection>(Port));
  // The server's thread takes its places in its own time: watched, not waited for by a guess.
  int Most = 0;
  for (const auto Until = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < Until && Most < 4;
       std::this_thread::sleep_for(5ms)) {
    const int Open = Face->OpenConnections();
    EXPECT_LE(Open, 4);
    Most = std::max(Most, Open);
  }
  EXPECT_GE(Most, 3);

  // The idle ones close after their time; a request behind them is answered then.
  const auto Start = std::chrono::steady_clock::now();
  THttpConnection Late(Port);
  Late.Send("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const THttpReply R = Late.Read(false, 8000);
  EXPECT_EQ(R.Status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 6s);
  EXPECT_LE(Face->OpenConnections(), 4);
}

// Empty lines before a request count against the head's time: a trickle of them gets 408 like
// any head that does not come.
TEST_F(HttpFaceBounds, EmptyLinesCountAgainstTheHeadsTime) {
  THttpConnection Trickle(Port);
  const auto Start = std::chrono::steady_clock::now();
  THttpReply R;
  while (std::chrono::steady_clock::now() - Start < 3s && !Trickle.ClosedWithin(50)) Trickle.Send("\r\n");
  R = Trickle.Read(false, 100);
  EXPECT_EQ(R.Status, 408);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 1500ms);
}

// Kept-alive connections share the places: clients beyond the bound that keep asking all get
// answers, each answer says "Connection: close" while others wait, and a client that comes to
// a full house of idle or stalling connections is answered without waiting for their timeouts.
TEST_F(HttpFaceBounds, PlacesAreSharedFairly) {
  {
    std::atomic<bool> Stop{false};
    constexpr int Clients = 10;
    std::vector<int> Answers(Clients, 0);
    std::vector<std::thread> Threads;
    for (int K = 0; K < Clients; ++K) {
      Threads.emplace_back([&, K] {
        while (!Stop) {
          THttpConnection C(Port);
          while (!Stop) {
            if (!C.Send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n")) break;
            const THttpReply R = C.Read(false, 2000);
            if (R.Status == 200) ++Answers[K];
            if (R.Status != 200 || R.Closed || (R.Headers.count("connection") && R.Headers.at("connection") == "close"))
              break;
          }
        }
      });
    }
    std::this_thread::sleep_for(2s);
    Stop = true;
    for (std::thread& T : Threads) T.join();
    for (int K = 0; K < Clients; ++K) EXPECT_GT(Answers[K], 0) << "client " << K;
  }
  // A full house: two idle kept-alive connections and one that stalls in its head.
  std::vector<std::unique_ptr<THttpConnection>> Held;
  for (int K = 0; K < 2; ++K) {
    Held.push_back(std::make_unique<THttpConnection>(Port));
    Held.back()->Send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n");
    EXPECT_EQ(Held.back()->Read().Status, 200);
  }
  Held.push_back(std::make_unique<THttpConnection>(Port));
  Held.back()->Send("GET /metrics HTTP/1.1\r\nHost:");
  std::this_thread::sleep_for(100ms);
  const auto Start = std::chrono::steady_clock::now();
  EXPECT_EQ(HttpGet(Port, "/metrics").Status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, 400ms);  // well before the 600 ms head time
  // The stalling one gave way first.
  EXPECT_TRUE(Held.back()->ClosedWithin(100));
  EXPECT_LE(Face->OpenConnections(), 4);
}

}  // namespace
