#pragma once
// The simulator's datagram socket: bound to one IPv4 address and port, never blocking, waiting
// only through Wait.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The IPv4 address of Host ("localhost" or dotted numbers), or nothing.
std::optional<in_addr> ParseIPv4(const std::string& Host);
bool IsLoopback(const in_addr& Address);

class TUdpEndpoint {
 public:
  TUdpEndpoint() = default;
  ~TUdpEndpoint() { Close(); }
  TUdpEndpoint(const TUdpEndpoint&) = delete;
  TUdpEndpoint& operator=(const TUdpEndpoint&) = delete;

  // Binds to Address:Port (0: a free port); false with the reason in Error.
  bool Bind(const in_addr& Address, uint16_t Port, std::string& Error);
  void Close();
  bool IsOpen() const { return FSocket >= 0; }
  uint16_t Port() const { return FPort; }

  // Waits up to TimeoutMs for a datagram to arrive; true when one is there.
  bool Wait(int TimeoutMs) const;
  // Takes one waiting datagram into Buffer (at most Capacity bytes kept); its full length in
  // Size and its sender in From. False when none is waiting.
  bool Receive(uint8_t* Buffer, size_t Capacity, size_t& Size, sockaddr_in& From) const;
  // Takes up to Count waiting datagrams in one call: datagram K into Buffers + K * Capacity (at
  // most Capacity bytes kept), its full length in Sizes[K] and its sender in From[K]. Returns how
  // many were taken; fewer than Count means none was left waiting.
  size_t ReceiveMany(uint8_t* Buffers, size_t Capacity, size_t Count, size_t* Sizes, sockaddr_in* From) const;
  void SendTo(const uint8_t* Bytes, size_t Size, const sockaddr_in& To) const;

 private:
  int FSocket = -1;
  uint16_t FPort = 0;
};
