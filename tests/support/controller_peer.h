#pragma once
// The bob controller's side of the link for tests and benchmarks: a datagram socket on
// 127.0.0.1 that answers whoever wrote to it last.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

class TControllerPeer {
 public:
  TControllerPeer() {
    FFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FFd, reinterpret_cast<sockaddr*>(&A), sizeof A);
    socklen_t Len = sizeof A;
    ::getsockname(FFd, reinterpret_cast<sockaddr*>(&A), &Len);
    FPort = ntohs(A.sin_port);
  }
  ~TControllerPeer() { ::close(FFd); }
  TControllerPeer(const TControllerPeer&) = delete;
  TControllerPeer& operator=(const TControllerPeer&) = delete;

  std::string Port() const { return std::to_string(FPort); }

  // The next command datagram, or "" when none comes within TimeoutMs.
  std::string ReceiveCommand(int TimeoutMs = 200) {
    pollfd P{FFd, POLLIN, 0};
    if (::poll(&P, 1, TimeoutMs) <= 0) return "";
    char Buffer[512];
    FSenderLength = sizeof FSender;
    const ssize_t N = ::recvfrom(FFd, Buffer, sizeof Buffer, 0, reinterpret_cast<sockaddr*>(&FSender), &FSenderLength);
    return N < 0 ? "" : std::string(Buffer, static_cast<size_t>(N));
  }
  // Every command waiting now.
  std::vector<std::string> DrainCommands() {
    std::vector<std::string> All;
    for (std::string C; !(C = ReceiveCommand(0)).empty();) All.push_back(C);
    return All;
  }
  // Sends Bytes to Port on 127.0.0.1, whoever listens there.
  void SendTo(int ToPort, const std::string& Bytes) const {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = htons(static_cast<uint16_t>(ToPort));
    ::sendto(FFd, Bytes.data(), Bytes.size(), 0, reinterpret_cast<sockaddr*>(&A), sizeof A);
  }
  void Reply(const std::string& Bytes) {
    ::sendto(FFd, Bytes.data(), Bytes.size(), 0, reinterpret_cast<sockaddr*>(&FSender), FSenderLength);
  }

 private:
  int FFd = -1;
  int FPort = 0;
  sockaddr_storage FSender{};
  socklen_t FSenderLength = 0;
};
