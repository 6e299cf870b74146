#pragma once
// A plain HTTP/1.1 client over a blocking loopback socket, so the tests send exactly the bytes
// they mean (odd methods, oversized or unfinished heads) and see exactly what comes back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

struct THttpReply {
  int Status = 0;                              // 0: no answer
  std::map<std::string, std::string> Headers;  // names in lower case
  std::string Body;
  bool Closed = false;  // the server closed the connection after the reply
};

class THttpConnection {
 public:
  explicit THttpConnection(uint16_t Port) {
    FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = htons(Port);
    FConnected = ::connect(FFd, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0;
  }
  ~THttpConnection() {
    if (FFd >= 0) ::close(FFd);
  }
  THttpConnection(const THttpConnection&) = delete;
  THttpConnection& operator=(const THttpConnection&) = delete;

  bool Connected() const { return FConnected; }
  bool Send(const std::string& Bytes) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
      const ssize_t N = ::send(FFd, Bytes.data() + Done, Bytes.size() - Done, MSG_NOSIGNAL);
      if (N <= 0) return false;
      Done += static_cast<size_t>(N);
    }
    return true;
  }

  // Reads one reply; a reply to HEAD has no body whatever its Content-Length says. Waits at most
  // TimeoutMs for it.
  THttpReply Read(bool Head = false, int TimeoutMs = 5000) {
    THttpReply R;
    const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    size_t HeadEnd;
    while ((HeadEnd = FBuffer.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(Until)) {
        R.Closed = FClosed;
        return R;
      }
    const std::string HeadText = FBuffer.substr(0, HeadEnd);
    FBuffer.erase(0, HeadEnd + 4);
    size_t LineEnd = HeadText.find("\r\n");
    const std::string StatusLine = HeadText.substr(0, LineEnd);
    if (StatusLine.size() > 12) R.Status = std::stoi(StatusLine.substr(9, 3));
    while (LineEnd != std::string::npos) {
      const size_t Next = HeadText.find("\r\n", LineEnd + 2);
      const std::string Line =
          HeadText.substr(LineEnd + 2, Next == std::string::npos ? std::string::npos : Next - LineEnd - 2);
      const size_t Colon = Line.find(':');
      if (Colon != std::string::npos) {
        std::string Name = Line.substr(0, Colon);
        for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        R.Headers[Name] = Line.substr(Line.find_first_not_of(' ', Colon + 1));
      }
      LineEnd = Next;
    }
    const size_t Length = Head || !R.Headers.count("content-length") ? 0 : std::stoul(R.Headers["content-length"]);
    while (FBuffer.size() < Length)
      if (!Fill(Until)) break;
    R.Body = FBuffer.substr(0, Length);
    FBuffer.erase(0, Length);
    R.Closed = FClosed;
    return R;
  }

  // True when the server closes the connection within TimeoutMs; bytes that come first are kept.
  bool ClosedWithin(int TimeoutMs) {
    const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!FClosed)
      if (!Fill(Until)) break;
    return FClosed;
  }
  // Bytes received and not yet read as a reply.
  const std::string& Pending() const { return FBuffer; }

 private:
  bool Fill(std::chrono::steady_clock::time_point Until) {
    if (FClosed) return false;
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Until - std::chrono::steady_clock::now());
    if (Left.count() <= 0) return false;
    pollfd P{FFd, POLLIN, 0};
    if (::poll(&P, 1, static_cast<int>(Left.count())) <= 0) return false;
    char Chunk[65536];
    const ssize_t N = ::recv(FFd, Chunk, sizeof Chunk, 0);
    if (N <= 0) {
      FClosed = true;
      return false;
    }
    FBuffer.append(Chunk, static_cast<size_t>(N));
    return true;
  }

  int FFd = -1;
  bool FConnected = false;
  bool FClosed = false;
  std::string FBuffer;
};

// One request on a connection of its own.
inline THttpReply HttpGet(uint16_t Port, const std::string& Path, const std::string& Method = "GET") {
  THttpConnection C(Port);
  if (!C.Connected()) return {};
  C.Send(Method + " " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  return C.Read(Method == "HEAD");
}
