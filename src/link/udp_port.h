#pragma once
// The few socket operations the controller link relies on. The console uses the POSIX
// implementation; every operation is quiet: errors are not raised, a failed receive reads as
// "nothing arrived", and the exchange cycle simply goes on with the next tick.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TUdpPort {
 public:
  virtual ~TUdpPort() = default;
  // Later sends go to Host:Port (a numeric address and port), and only datagrams from there are
  // received. False when the address cannot be used.
  virtual bool Connect(const std::string& Host, const std::string& Port) = 0;
  // Sends Bytes as one datagram to the connected address.
  virtual void SendString(std::string_view Bytes) = 0;
  // Waits at most TimeoutMs for one datagram and copies at most MaxLength of its bytes to
  // Buffer. Returns the datagram's whole length (which may exceed MaxLength), or -1 when
  // nothing arrived in time.
  virtual int RecvBufferEx(uint8_t* Buffer, int MaxLength, int TimeoutMs) = 0;
  virtual void CloseSocket() = 0;
};

// Makes a new, unconnected socket object each time talking starts.
class TUdpPortFactory {
 public:
  virtual ~TUdpPortFactory() = default;
  virtual std::unique_ptr<TUdpPort> Create() = 0;
};
