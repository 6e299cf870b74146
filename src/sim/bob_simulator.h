#pragma once
// The bob controller on a UDP port: every 40-byte command datagram is answered with one report
// to its sender. Single-threaded: the owner calls Poll (or ServiceOnce) from its own loop, so
// the console can run the simulator inside its process on a free loopback port.
//
// The pendulum either follows the wall clock (caught up before each command and on every Poll)
// or, in lockstep, runs exactly 90 ms per command, whatever the time between commands.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/datagram_endpoint.h"
#include "sim/fault_injector.h"
#include "sim/fault_plan.h"

struct TBobSimulatorOptions {
  TBobControllerOptions Controller;
  bool Lockstep = false;
  TFaultPlan Faults;
  uint64_t Seed = 1;              // the faults' random choices
  bool AllowNonLoopback = false;  // Bind refuses any other than a 127.x.x.x address unless set
  double MaxCatchUpSeconds = 60;  // a longer stall of the wall clock is skipped, not simulated
  // The wall clock the pendulum follows and delayed replies wait for; the steady clock if empty.
  std::function<std::chrono::steady_clock::time_point()> Clock;
};

struct TBobSimulatorCounts {
  uint64_t Commands = 0;  // command datagrams handled
  uint64_t Ignored = 0;   // datagrams of any other length
  uint64_t Replies = 0;   // datagrams sent
};

class TBobSimulator {
 public:
  explicit TBobSimulator(TBobSimulatorOptions Options);

  // Listens on Host:Port; Port 0 picks a free one (see Port()). False with the reason in Error
  // (a host that is not a numeric IPv4 address or "localhost", a refused non-loopback address,
  // a port in use).
  bool Bind(const std::string& Host, uint16_t Port, std::string* Error = nullptr);
  // Takes its datagrams from Endpoint instead of a socket (see in_process_link.h).
  void Attach(std::unique_ptr<TDatagramEndpoint> Endpoint) { FEndpoint = std::move(Endpoint); }
  uint16_t Port() const { return FEndpoint ? FEndpoint->Port() : 0; }
  bool IsBound() const { return FEndpoint && FEndpoint->IsOpen(); }

  // Waits up to Timeout for datagrams, handles all that have arrived and sends the delayed
  // replies that are due. Returns the number of commands handled.
  int Poll(std::chrono::milliseconds Timeout);
  // Handles what has arrived, without waiting.
  int ServiceOnce() { return Poll(std::chrono::milliseconds(0)); }

  TBobController& Controller() { return FController; }
  const TBobController& Controller() const { return FController; }
  const TBobSimulatorCounts& Counts() const { return FCounts; }
  const TFaultCounts& FaultCounts() const { return FFaults.Counts(); }
  // Replies waiting for their delay.
  size_t DelayedReplies() const { return FDelayed.size(); }

 private:
  struct TDelayedReply {
    std::chrono::steady_clock::time_point Due;
    std::vector<uint8_t> Bytes;
    sockaddr_in To;
  };

  std::chrono::steady_clock::time_point Now() const;
  void FollowWallClock();
  int HandleArrived();
  void Handle(const uint8_t* Bytes, size_t Size, const sockaddr_in& From);
  void SendDueReplies();

  TBobSimulatorOptions FOptions;
  TBobController FController;
  TFaultInjector FFaults;
  std::unique_ptr<TDatagramEndpoint> FEndpoint;
  TBobSimulatorCounts FCounts;
  std::vector<TDelayedReply> FDelayed;
  std::chrono::steady_clock::time_point FStart;
  int64_t FFollowedTicks = 0;  // wall-clock ticks since FStart the pendulum has been brought to
};
