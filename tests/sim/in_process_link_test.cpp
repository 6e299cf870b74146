// The simulator joined to a console port in the same process: the same replies as on a socket,
// to the port that sent the command only, and a delayed reply held until it falls due.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "sim/bob_simulator.h"
#include "sim/in_process_link.h"
#include "sim_test_support.h"

namespace {

using namespace std::chrono_literals;

struct TLinked {
  explicit TLinked(const std::string& Faults = "") {
    TBobSimulatorOptions O;
    O.Controller = QuietOptions();
    O.Lockstep = true;
    O.Clock = [this] { return Now; };
    std::string Error;
    O.Faults = ParseFaultPlan(Faults, Error).value();
    Simulator = std::make_unique<TBobSimulator>(O);
    Simulator->Attach(Link.ControllerEnd());
  }
  std::unique_ptr<TUdpPort> Connected() {
    std::unique_ptr<TUdpPort> Port = Link.ConsolePorts().Create();
    EXPECT_TRUE(Port->Connect("127.0.0.1", std::to_string(Simulator->Port())));
    return Port;
  }
  void Send(TUdpPort& From) {
    const TCommandBuilder C = UsualCommand();
    From.SendString({reinterpret_cast<const char*>(C.Bytes.data()), C.Bytes.size()});
  }
  // The whole length of the next reply to Port, or -1.
  int Receive(TUdpPort& Port, int MaxLength = 512) { return Port.RecvBufferEx(Buffer.data(), MaxLength, 0); }

  std::chrono::steady_clock::time_point Now{};
  TInProcessLink Link;
  std::unique_ptr<TBobSimulator> Simulator;
  std::array<uint8_t, 512> Buffer{};
};

TEST(InProcessLink, EachCommandIsAnsweredToItsOwnPortInOrder) {
  TLinked L;
  EXPECT_TRUE(L.Simulator->IsBound());
  EXPECT_NE(L.Simulator->Port(), 0);
  auto Port = L.Connected();
  EXPECT_EQ(L.Receive(*Port), -1) << "nothing before a command";
  for (int K = 0; K < 3; ++K) L.Send(*Port);
  EXPECT_EQ(L.Simulator->ServiceOnce(), 3);
  for (int K = 0; K < 3; ++K) {
    ASSERT_EQ(L.Receive(*Port), 76) << K;
    EXPECT_EQ(L.Buffer[0], 75);
    EXPECT_EQ(L.Buffer[70], K) << "the reports' sequence";
  }
  EXPECT_EQ(L.Receive(*Port), -1);

  // A port of its own for a new start of talking: the replies to the old one never reach it.
  L.Send(*Port);
  L.Simulator->ServiceOnce();
  auto Again = L.Connected();
  EXPECT_EQ(L.Receive(*Again), -1);
  L.Send(*Again);
  L.Simulator->ServiceOnce();
  EXPECT_EQ(L.Receive(*Again), 76);

  // A report longer than the buffer is cut, and its whole length said, as recv with MSG_TRUNC does.
  L.Send(*Again);
  L.Simulator->ServiceOnce();
  EXPECT_EQ(L.Receive(*Again, 10), 76);
  Again->CloseSocket();
  L.Send(*Again);
  EXPECT_EQ(L.Simulator->ServiceOnce(), 0) << "a closed port sends nothing";
}

TEST(InProcessLink, ForeignDatagramsAreIgnoredAndDelayedRepliesWaitTheirTime) {
  TLinked L("delay=1:50ms");
  auto Port = L.Connected();
  Port->SendString(std::string(41, 'x'));
  EXPECT_EQ(L.Simulator->ServiceOnce(), 0);
  EXPECT_EQ(L.Simulator->Counts().Ignored, 1u);
  L.Send(*Port);
  EXPECT_EQ(L.Simulator->ServiceOnce(), 1);
  EXPECT_EQ(L.Receive(*Port), -1) << "held for its delay";
  L.Now += 60ms;
  L.Simulator->ServiceOnce();
  EXPECT_EQ(L.Receive(*Port), 76);
}

}  // namespace
