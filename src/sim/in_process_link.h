#pragma once
// The console's port and the simulated controller joined in one process, without a socket: each
// datagram waits, whole and in order, in a queue until the other side takes it. A run on
// simulated time then costs the exchange's own work, not four trips through the kernel's loopback.
//
//   TInProcessLink Link;
//   Simulator.Attach(Link.ControllerEnd());
//   TConsole Console{Canvas, Clock, Link.ConsolePorts(), ...};
//   Console.FormCreate(Dir, "127.0.0.1", std::to_string(Simulator.Port()));
//
// As on the wire, a reply goes to the port that sent the command: one that the console has
// closed, or replaced by connecting again, never reaches the new one.

#include <deque>
#include <memory>
#include <string>

#include "link/udp_port.h"
#include "sim/datagram_endpoint.h"

class TInProcessLink {
 public:
  TInProcessLink();
  ~TInProcessLink();
  TInProcessLink(const TInProcessLink&) = delete;
  TInProcessLink& operator=(const TInProcessLink&) = delete;

  // The controller's end, for TBobSimulator::Attach; the link's queues outlive either end.
  std::unique_ptr<TDatagramEndpoint> ControllerEnd();
  // Makes the console's ports; each new port has its own address.
  TUdpPortFactory& ConsolePorts();

  // The datagrams of one direction, with the port number of the console's end they came from or
  // are going to.
  struct TDatagram {
    uint16_t ConsolePort = 0;
    std::string Bytes;
  };
  struct TQueues {
    std::deque<TDatagram> ToController;
    std::deque<TDatagram> ToConsole;
    uint16_t LastConsolePort = 0;
  };

 private:
  std::shared_ptr<TQueues> FQueues;
  std::unique_ptr<TUdpPortFactory> FPorts;
};
