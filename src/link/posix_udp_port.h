#pragma once
// The controller link's socket over POSIX: a connected datagram socket, so the kernel drops
// datagrams from any other sender, with poll for the receive time-out.

#include "link/udp_port.h"

class TPosixUdpPort final : public TUdpPort {
 public:
  TPosixUdpPort() = default;
  ~TPosixUdpPort() override;
  TPosixUdpPort(const TPosixUdpPort&) = delete;
  TPosixUdpPort& operator=(const TPosixUdpPort&) = delete;

  bool Connect(const std::string& Host, const std::string& Port) override;
  void SendString(std::string_view Bytes) override;
  int RecvBufferEx(uint8_t* Buffer, int MaxLength, int TimeoutMs) override;
  void CloseSocket() override;

  // The local port the socket is bound to after Connect (0 when none).
  int LocalPort() const;

 private:
  int FFd = -1;
};

class TPosixUdpPortFactory final : public TUdpPortFactory {
 public:
  std::unique_ptr<TUdpPort> Create() override { return std::make_unique<TPosixUdpPort>(); }
};
