// The bounded server when its thread is busy: a request that came whole while the thread could
// not read it is answered, not taken for a silent client and cut off to make room for another.
// The server runs on the test's thread here, so the test decides when it gets to run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <chrono>
#include <thread>

#include "console/console_rig.h"
#include "http_client.h"
#include "serve/bounded_tcp_server.h"

namespace {

using namespace std::chrono_literals;

// Lets the server's events run for a while, as its thread does when it is not busy.
void RunServerFor(std::chrono::milliseconds Span) {
  for (const auto Until = std::chrono::steady_clock::now() + Span; std::chrono::steady_clock::now() < Until;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(1ms);
  }
}

TEST(BusyServer, ARequestThatCameWhileTheThreadWasBusyIsAnswered) {
  EnsureApplication();
  TServeLimits Limits;
  Limits.MaxConnections = 2;  // one served, one waiting its turn
  TBoundedTcpServer Server(Limits);
  Server.SetHandler([](const THttpRequestHead&) {
    THttpAnswer A;
    A.Status = 200;
    A.Body = "ok\n";
    return A;
  });
  ASSERT_TRUE(Server.listen(QHostAddress::LocalHost, 0));
  const uint16_t Port = Server.serverPort();

  for (int Round = 0; Round < 10; ++Round) {
    SCOPED_TRACE(Round);
    THttpConnection First(Port);
    RunServerFor(30ms);  // taken in and served: the one place is First's
    // The thread is busy for longer than a silent client may hold a place that another wants;
    // meanwhile First sends its whole request and Second comes.
    std::this_thread::sleep_for(3 * std::chrono::milliseconds(Limits.GiveWayAfterMs));
    First.Send("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    THttpConnection Second(Port);
    Second.Send("GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    RunServerFor(200ms);
    const THttpReply FirstReply = First.Read(false, 100);
    EXPECT_EQ(FirstReply.Status, 200) << (FirstReply.Closed ? "closed unanswered" : "no answer");
    EXPECT_EQ(Second.Read(false, 100).Status, 200);
  }
}

}  // namespace
