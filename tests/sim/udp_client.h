/*
 * Gives a test one UDP socket on the loopback address, bound to port 0 so that the system picks a
 * free port. SendTo sends a datagram to a loopback port, and Receive waits with poll for one
 * datagram and returns its bytes.
 */
#pragma once
// The console's end of a loopback exchange, for tests: a datagram socket on 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <vector>

class TUdpClient {
 public:
  // The simulator replies to the sender's address, so its reports come back to this socket's port.
  TUdpClient() {
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in Local{};
    Local.sin_family = AF_INET;
    Local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local));
  }
  ~TUdpClient() { ::close(FSocket); }
  // Copying is deleted, so only one object closes the socket.
  TUdpClient(const TUdpClient&) = delete;
  TUdpClient& operator=(const TUdpClient&) = delete;

  void SendTo(uint16_t Port, const uint8_t* Bytes, size_t Size) const {
    sockaddr_in To{};
    To.sin_family = AF_INET;
    To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    To.sin_port = htons(Port);
    ::sendto(FSocket, Bytes, Size, 0, reinterpret_cast<const sockaddr*>(&To), sizeof(To));
  }
  // The next datagram within TimeoutMs, whole.
  std::optional<std::vector<uint8_t>> Receive(int TimeoutMs) const {
    pollfd P{FSocket, POLLIN, 0};
    if (::poll(&P, 1, TimeoutMs) <= 0) return std::nullopt;
    // 2048 bytes hold a 76-byte report as well as the longer ones; recv truncates a UDP datagram
    // that is longer than the buffer.
    std::vector<uint8_t> Bytes(2048);
    const ssize_t N = ::recv(FSocket, Bytes.data(), Bytes.size(), 0);
    if (N < 0) return std::nullopt;
    Bytes.resize(static_cast<size_t>(N));
    return Bytes;
  }

 private:
  int FSocket = -1;
};
