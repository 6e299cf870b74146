#include "sim/in_process_link.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The port the console sends to; any will do, as nothing else shares the queues.
constexpr uint16_t ControllerPort = 8888;
// The console's ports are numbered from here, as the kernel's ephemeral ports would be.
constexpr uint16_t FirstConsolePort = 32768;

class TControllerEnd final : public TDatagramEndpoint {
 public:
  explicit TControllerEnd(std::shared_ptr<TInProcessLink::TQueues> Queues) : FQueues(std::move(Queues)) {}
  bool IsOpen() const override { return true; }
  uint16_t Port() const override { return ControllerPort; }
  bool Wait(int TimeoutMs) override {
    // Nothing can arrive while this thread waits: the console runs on it too.
    if (FQueues->ToController.empty() && TimeoutMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(TimeoutMs));
    return !FQueues->ToController.empty();
  }
  size_t ReceiveMany(uint8_t* Buffers, size_t Capacity, size_t Count, size_t* Sizes, sockaddr_in* From) override {
    size_t Taken = 0;
    for (; Taken < Count && !FQueues->ToController.empty(); ++Taken) {
      const TInProcessLink::TDatagram& D = FQueues->ToController.front();
      std::memcpy(Buffers + Taken * Capacity, D.Bytes.data(), std::min(Capacity, D.Bytes.size()));
      Sizes[Taken] = D.Bytes.size();
      From[Taken] = {};
      From[Taken].sin_family = AF_INET;
      From[Taken].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      From[Taken].sin_port = htons(D.ConsolePort);
      FQueues->ToController.pop_front();
    }
    return Taken;
  }
  void SendTo(const uint8_t* Bytes, size_t Size, const sockaddr_in& To) override {
    FQueues->ToConsole.push_back({ntohs(To.sin_port), std::string(reinterpret_cast<const char*>(Bytes), Size)});
  }

 private:
  std::shared_ptr<TInProcessLink::TQueues> FQueues;
};

class TConsoleEnd final : public TUdpPort {
 public:
  explicit TConsoleEnd(std::shared_ptr<TInProcessLink::TQueues> Queues) : FQueues(std::move(Queues)) {}
  bool Connect(const std::string& /*Host*/, const std::string& /*Port*/) override {
    if (++FQueues->LastConsolePort == 0) FQueues->LastConsolePort = FirstConsolePort;
    FPort = FQueues->LastConsolePort;
    return true;
  }
  void SendString(std::string_view Bytes) override {
    if (FPort != 0) FQueues->ToController.push_back({FPort, std::string(Bytes)});
  }
  int RecvBufferEx(uint8_t* Buffer, int MaxLength, int /*TimeoutMs*/) override {
    // Replies to other ports are lost, as datagrams to a closed socket are. Nothing can arrive
    // later within the timeout: the simulator answers on this thread, before the receive.
    auto& Queue = FQueues->ToConsole;
    while (!Queue.empty()) {
      TInProcessLink::TDatagram D = std::move(Queue.front());
      Queue.pop_front();
      if (FPort == 0 || D.ConsolePort != FPort || MaxLength < 0) continue;
      std::memcpy(Buffer, D.Bytes.data(), std::min(static_cast<size_t>(MaxLength), D.Bytes.size()));
      return static_cast<int>(D.Bytes.size());
    }
    return -1;
  }
  void CloseSocket() override { FPort = 0; }

 private:
  std::shared_ptr<TInProcessLink::TQueues> FQueues;
  uint16_t FPort = 0;
};

class TConsolePorts final : public TUdpPortFactory {
 public:
  explicit TConsolePorts(std::shared_ptr<TInProcessLink::TQueues> Queues) : FQueues(std::move(Queues)) {}
  std::unique_ptr<TUdpPort> Create() override { return std::make_unique<TConsoleEnd>(FQueues); }

 private:
  std::shared_ptr<TInProcessLink::TQueues> FQueues;
};

}  // namespace

TInProcessLink::TInProcessLink()
    : FQueues(std::make_shared<TQueues>()), FPorts(std::make_unique<TConsolePorts>(FQueues)) {
  FQueues->LastConsolePort = FirstConsolePort - 1;
}

TInProcessLink::~TInProcessLink() = default;

std::unique_ptr<TDatagramEndpoint> TInProcessLink::ControllerEnd() {
  return std::make_unique<TControllerEnd>(FQueues);
}

TUdpPortFactory& TInProcessLink::ConsolePorts() {
  return *FPorts;
}
