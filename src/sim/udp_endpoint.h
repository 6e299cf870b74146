#pragma once
// The simulator's datagram socket: bound to one IPv4 address and port, never blocking, waiting
// only through Wait.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/datagram_endpoint.h"

// The IPv4 address of Host ("localhost" or dotted numbers), or nothing.
std::optional<in_addr> ParseIPv4(const std::string& Host);
bool IsLoopback(const in_addr& Address);

class TUdpEndpoint final : public TDatagramEndpoint {
 public:
  TUdpEndpoint() = default;
  ~TUdpEndpoint() override { Close(); }
  TUdpEndpoint(const TUdpEndpoint&) = delete;
  TUdpEndpoint& operator=(const TUdpEndpoint&) = delete;

  // Binds to Address:Port (0: a free port); false with the reason in Error.
  bool Bind(const in_addr& Address, uint16_t Port, std::string& Error);
  void Close();
  bool IsOpen() const override { return FSocket >= 0; }
  uint16_t Port() const override { return FPort; }

  bool Wait(int TimeoutMs) override;
  // The datagrams are taken in one system call.
  size_t ReceiveMany(uint8_t* Buffers, size_t Capacity, size_t Count, size_t* Sizes, sockaddr_in* From) override;
  void SendTo(const uint8_t* Bytes, size_t Size, const sockaddr_in& To) override;

 private:
  int FSocket = -1;
  uint16_t FPort = 0;
};
