#pragma once
// Where the simulated controller's datagrams come from and where its replies go: a UDP socket
// (udp_endpoint.h), or the console's port in the same process (in_process_link.h). Never blocks
// except in Wait.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

class TDatagramEndpoint {
 public:
  virtual ~TDatagramEndpoint() = default;
  virtual bool IsOpen() const = 0;
  // The port the console is to send to.
  virtual uint16_t Port() const = 0;
  // Waits up to TimeoutMs for a datagram to arrive; true when one is there.
  virtual bool Wait(int TimeoutMs) = 0;
  // Takes up to Count waiting datagrams: datagram K into Buffers + K * Capacity (at most Capacity
  // bytes kept), its full length in Sizes[K] and its sender in From[K]. Returns how many were
  // taken; fewer than Count means none was left waiting.
  virtual size_t ReceiveMany(uint8_t* Buffers, size_t Capacity, size_t Count, size_t* Sizes, sockaddr_in* From) = 0;
  // Sends one datagram to To; one that cannot leave is lost, as on the wire.
  virtual void SendTo(const uint8_t* Bytes, size_t Size, const sockaddr_in& To) = 0;
};
