// The web face's server on a loopback port, fed one connection's bytes in arbitrary slices (heads,
// bodies, junk, pipelined requests), each slice read by the server before the next is sent. What
// comes back must be whole answers, one per request at most, none after an answer that closes;
// the connection is closed in the end, and the server holds nothing of it afterwards.
//
// The input: its first byte seeds the slice lengths (1 to 64 bytes), the rest is the stream.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHostAddress>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "serve/bounded_tcp_server.h"

namespace {

struct TServerUnderTest {
  TServerUnderTest() : App(Argc, Argv), Server(Limits()) {
    // An empty body: the answer to HEAD has the same length as the answer to GET.
    Server.SetHandler([](const THttpRequestHead&) { return THttpAnswer{}; });
    if (!Server.listen(QHostAddress::LocalHost, 0)) __builtin_trap();
  }
  static TServeLimits Limits() {
    TServeLimits L;
    L.MaxHeadBytes = 512;  // small bounds, reached by small inputs
    L.MaxUnsentBytes = 64 * 1024;
    return L;
  }
  // Runs the server's loop until it has nothing left to do now.
  void Settle() {
    QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance();
    for (int Idle = 0; Idle < 3;) Idle = D->processEvents(QEventLoop::AllEvents) ? 0 : Idle + 1;
  }
  int Argc = 1;
  char Name[8] = "fuzz";
  char* Argv[2] = {Name, nullptr};
  QCoreApplication App;
  TBoundedTcpServer Server;
};

// Reads what has arrived without waiting; false once the server has closed.
bool Drain(int Fd, std::string& Received) {
  char Chunk[4096];
  for (;;) {
    const ssize_t N = ::recv(Fd, Chunk, sizeof Chunk, MSG_DONTWAIT);
    if (N > 0) {
      Received.append(Chunk, static_cast<size_t>(N));
      continue;
    }
    return N < 0;  // 0: the orderly close; an error: nothing more now
  }
}

// The answers in Received, each checked whole; traps on a torn or trailing one, or one after an
// answer that closed.
int CheckAnswers(std::string_view Received) {
  int Answers = 0;
  bool Closed = false;
  while (!Received.empty()) {
    if (Closed) __builtin_trap();  // an answer after "Connection: close"
    if (Received.substr(0, 9) != "HTTP/1.1 " && Received.substr(0, 9) != "HTTP/1.0 ") __builtin_trap();
    const size_t HeadEnd = Received.find("\r\n\r\n");
    if (HeadEnd == std::string_view::npos) __builtin_trap();
    const std::string_view Head = Received.substr(0, HeadEnd + 2);
    size_t Length = 0;
    if (const size_t At = Head.find("\r\nContent-Length: "); At != std::string_view::npos)
      Length = std::stoul(std::string(Head.substr(At + 18, Head.find("\r\n", At + 2) - At - 18)));
    else
      __builtin_trap();  // every answer here says its length
    Closed = Head.find("\r\nConnection: close\r\n") != std::string_view::npos;
    if (Received.size() < HeadEnd + 4 + Length) __builtin_trap();
    Received.remove_prefix(HeadEnd + 4 + Length);
    ++Answers;
  }
  return Answers;
}

// The most requests a stream can hold: one per empty line that can end a head, and one refusal.
int MostRequests(std::string_view Stream) {
  int Ends = 0;
  for (size_t K = 1; K < Stream.size(); ++K)
    if (Stream[K] == '\n' && (Stream[K - 1] == '\n' || (K >= 2 && Stream[K - 1] == '\r' && Stream[K - 2] == '\n')))
      ++Ends;
  return Ends + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TServerUnderTest* Under = new TServerUnderTest;  // lives as long as the process
  if (Size == 0) return 0;
  uint32_t Seed = Data[0] * 2654435761u + 1;
  const std::string_view Stream(reinterpret_cast<const char*>(Data + 1), Size - 1);

  const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  A.sin_port = htons(Under->Server.serverPort());
  if (::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) __builtin_trap();
  Under->Settle();

  std::string Received;
  bool Open = true;
  for (size_t At = 0; At < Stream.size() && Open;) {
    Seed = Seed * 1103515245u + 12345u;
    const size_t Slice = std::min<size_t>(1 + (Seed >> 16) % 64, Stream.size() - At);
    if (::send(Fd, Stream.data() + At, Slice, MSG_NOSIGNAL) < 0) break;
    At += Slice;
    Under->Settle();
    Open = Drain(Fd, Received);
  }
  // The client is done: the server must end the connection.
  ::shutdown(Fd, SHUT_WR);
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Open && std::chrono::steady_clock::now() < Until) {
    Under->Settle();
    Open = Drain(Fd, Received);
  }
  ::close(Fd);
  if (Open) __builtin_trap();  // the server never closed

  if (CheckAnswers(Received) > MostRequests(Stream)) __builtin_trap();
  // Nothing of the connection is held once it is closed.
  const auto Gone = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Under->Server.OpenConnections() != 0 && std::chrono::steady_clock::now() < Gone) Under->Settle();
  if (Under->Server.OpenConnections() != 0) __builtin_trap();
  return 0;
}
