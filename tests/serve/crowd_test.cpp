// Crowds at the web face: a full house gives way from its newest connection that has sent
// nothing yet, before anyone who has been served; and with a crowd of idle connections, each
// reconnected as soon as it is cut, a keeper far away still gets in: its TLS handshake, whose
// every flight takes 100 ms to reach it, is work under way, never taken for silence.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "http_client.h"
#include "promtool.h"
#include "served_face.h"
#include "web_files.h"

namespace {

using namespace std::chrono_literals;

int Listener(uint16_t& Port) {
  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Length = sizeof A;
  ::bind(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A);
  ::listen(Fd, 8);
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Length);
  Port = ntohs(A.sin_port);
  return Fd;
}

int Connected(uint16_t Port) {
  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  A.sin_port = htons(Port);
  if (::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) {
    ::close(Fd);
    return -1;
  }
  return Fd;
}

// Forwards each client of Port to the face; what the face sends reaches the client Delay later,
// as over a long line.
class TSlowLine {
 public:
  TSlowLine(uint16_t FacePort, std::chrono::milliseconds Delay) : FFace(FacePort), FDelay(Delay) {
    FListener = Listener(Port);
    FThread = std::thread([this] { Run(); });
  }
  ~TSlowLine() {
    FStop = true;
    FThread.join();
    ::close(FListener);
  }
  uint16_t Port = 0;

 private:
  void Run() {
    while (!FStop) {
      pollfd P{FListener, POLLIN, 0};
      if (::poll(&P, 1, 50) <= 0) continue;
      const int Client = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
      // The face is called once the client's hello is here, as it follows a connection at once.
      pollfd Hello{Client, POLLIN, 0};
      const int Face = ::poll(&Hello, 1, 2000) > 0 ? Connected(FFace) : -1;
      Carry(Client, Face);
      ::close(Client);
      if (Face >= 0) ::close(Face);
    }
  }
  // One connection at a time, both ways, until either side closes; what the face sends waits its
  // delay in a queue, while the client's bytes go on at once, and reaches the client even when the
  // face has closed meanwhile.
  void Carry(int Client, int Face) {
    using Clock = std::chrono::steady_clock;
    std::deque<std::pair<Clock::time_point, std::string>> Late;
    char Buffer[65536];
    bool FaceOpen = Face >= 0;
    while (!FStop && (FaceOpen || !Late.empty())) {
      while (!Late.empty() && Late.front().first <= Clock::now()) {
        ::send(Client, Late.front().second.data(), Late.front().second.size(), MSG_NOSIGNAL);
        Late.pop_front();
      }
      int Wait = 50;
      if (!Late.empty())
        Wait =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(Late.front().first - Clock::now()).count());
      pollfd P[2] = {{Client, POLLIN, 0}, {FaceOpen ? Face : -1, POLLIN, 0}};
      if (::poll(P, 2, std::max(Wait, 0)) <= 0) continue;
      if (P[0].revents) {
        const ssize_t N = ::recv(Client, Buffer, sizeof Buffer, 0);
        if (N <= 0) return;
        ::send(Face, Buffer, static_cast<size_t>(N), MSG_NOSIGNAL);
      }
      if (P[1].revents) {
        const ssize_t N = ::recv(Face, Buffer, sizeof Buffer, 0);
        if (N <= 0) {
          FaceOpen = false;
          continue;
        }
        Late.emplace_back(Clock::now() + FDelay, std::string(Buffer, static_cast<size_t>(N)));
      }
    }
  }
  uint16_t FFace;
  std::chrono::milliseconds FDelay;
  int FListener = -1;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Holds Count idle connections to Port, each opened again as soon as the face cuts it.
class TIdleCrowd {
 public:
  TIdleCrowd(uint16_t Port, int Count) {
    FThread = std::thread([this, Port, Count] {
      std::vector<int> Held;
      while (!FStop) {
        while (static_cast<int>(Held.size()) < Count)
          if (const int Fd = Connected(Port); Fd >= 0) Held.push_back(Fd);
        std::vector<pollfd> P;
        for (int Fd : Held) P.push_back({Fd, POLLIN, 0});
        if (::poll(P.data(), P.size(), 5) <= 0) continue;
        for (size_t K = P.size(); K-- > 0;) {
          char Byte;
          if (P[K].revents && ::recv(P[K].fd, &Byte, 1, MSG_DONTWAIT) <= 0) {
            ::close(P[K].fd);
            Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(K));
            ++Cut;
          }
        }
      }
      for (int Fd : Held) ::close(Fd);
    });
  }
  ~TIdleCrowd() {
    FStop = true;
    FThread.join();
  }
  std::atomic<int> Cut{0};

 private:
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Served and idle, stalling in a head, silent since long, silent since a moment: newcomers are let
// in by the silent ones first, the newest of them first, and by the one that was served last.
struct Crowd : ::testing::Test, TServedFace {};

TEST_F(Crowd, TheNewestSilentConnectionGivesWayFirst) {
  TServeLimits Limits;
  Limits.MaxConnections = 5;  // four served, one waiting
  Serve(Limits);

  THttpConnection Served(Port);
  Served.Send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n");
  ASSERT_EQ(Served.Read().Status, 200);
  THttpConnection Stalling(Port);
  Stalling.Send("GET /metrics HTTP/1.1\r\nHost:");
  THttpConnection OldSilent(Port);
  std::this_thread::sleep_for(100ms);
  THttpConnection NewSilent(Port);
  std::this_thread::sleep_for(100ms);

  // Each newcomer is answered and stays, kept alive, so the house stays full.
  std::vector<std::unique_ptr<THttpConnection>> Newcomers;
  const auto Newcomer = [&] {
    Newcomers.push_back(std::make_unique<THttpConnection>(Port));
    Newcomers.back()->Send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n");
    return Newcomers.back()->Read().Status;
  };
  EXPECT_EQ(Newcomer(), 200);
  EXPECT_TRUE(NewSilent.ClosedWithin(500));
  EXPECT_FALSE(OldSilent.ClosedWithin(50));
  EXPECT_FALSE(Stalling.ClosedWithin(50));
  EXPECT_EQ(Newcomer(), 200);
  EXPECT_TRUE(OldSilent.ClosedWithin(500));
  EXPECT_FALSE(Stalling.ClosedWithin(50));
  EXPECT_EQ(Newcomer(), 200);
  EXPECT_TRUE(Stalling.ClosedWithin(500));
  // Then the one served longest ago.
  EXPECT_FALSE(Served.ClosedWithin(50));
  EXPECT_EQ(Newcomer(), 200);
  EXPECT_TRUE(Served.ClosedWithin(500));
}

TEST_F(Crowd, ASlowTlsHandshakeIsNotCutOffForTheCrowd) {
  TWebFiles Files;
  TServeLimits Limits;
  Limits.MaxConnections = 4;
  Limits.Security = Files.Security();
  // The crowd turns over more slowly than it would, so a loaded machine's pause between the
  // line's connection and its hello is not taken for a silent client: what is tried here is the
  // handshake after the hello.
  Limits.SilentGiveWayAfterMs = 200;
  Serve(Limits);
  TIdleCrowd Crowd(Port, 8);
  TSlowLine Line(Port, 100ms);
  std::this_thread::sleep_for(200ms);
  for (int K = 0; K < 3; ++K) {
    SCOPED_TRACE(K);
    const TToolResult R = RunTool(
        "curl", {"-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10", "--cacert", Files.Q("console.crt"),
                 "-u", "keeper:swing on", QString("https://127.0.0.1:%1/metrics").arg(Line.Port)});
    EXPECT_EQ(R.Output, "200");
  }
  EXPECT_GT(Crowd.Cut.load(), 8) << "the crowd was turned over meanwhile";
}

}  // namespace
