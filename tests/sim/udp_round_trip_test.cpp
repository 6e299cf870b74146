// The simulator on a real loopback port: commands in, reports back to their sender only, other
// datagrams ignored, only loopback addresses unless allowed, the wall clock followed, and every
// kind of fault as the console will see it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/bob_simulator.h"
#include "sim_test_support.h"
#include "udp_client.h"

namespace {

using namespace std::chrono_literals;
using TTime = std::chrono::steady_clock::time_point;

// Lockstep makes each command move the controller on by LockstepTicks, independent of the clock.
TBobSimulatorOptions LockstepOptions(const std::string& Faults = "") {
  TBobSimulatorOptions O;
  O.Controller = QuietOptions();
  O.Lockstep = true;
  std::string Error;
  O.Faults = ParseFaultPlan(Faults, Error).value();
  return O;
}

class UdpRoundTripTest : public ::testing::Test {
 protected:
  void Start(TBobSimulatorOptions Options) {
    // The simulator reads time only through this lambda. Simulator is declared after Now, so it is
    // destroyed first and never reads a clock that is already gone.
    Options.Clock = [this] { return Now; };
    Simulator = std::make_unique<TBobSimulator>(Options);
    std::string Error;
    // Port 0 lets the system choose a free port, which Port() then reports.
    ASSERT_TRUE(Simulator->Bind("127.0.0.1", 0, &Error)) << Error;
    ASSERT_NE(Simulator->Port(), 0);
  }
  // Sends the usual command from Client and lets the simulator answer.
  void Send(const TUdpClient& From, const TCommandBuilder& Command = UsualCommand()) {
    From.SendTo(Simulator->Port(), Command.Bytes.data(), Command.Bytes.size());
    // Poll waits up to 200 ms for the datagram and answers it, so the report is already waiting
    // when the test calls Receive.
    Simulator->Poll(200ms);
  }

  TTime Now{};  // the simulator's wall clock, moved by hand
  std::unique_ptr<TBobSimulator> Simulator;
  TUdpClient Client;
};

TEST_F(UdpRoundTripTest, EachCommandAnsweredWithOneReport) {
  Start(LockstepOptions());
  for (int K = 0; K < 5; ++K) {
    Send(Client);
    const auto Reply = Client.Receive(200);
    ASSERT_TRUE(Reply) << K;
    // Each report is 76 bytes and starts with 75; byte 70 numbers the reports from 0, so the K-th
    // reply carries K.
    ASSERT_EQ(Reply->size(), 76u);
    EXPECT_EQ((*Reply)[0], 75);
    EXPECT_EQ((*Reply)[70], K);
  }
  EXPECT_FALSE(Client.Receive(20)) << "one report per command";
  // Five lockstep exchanges move the controller on by five times LockstepTicks.
  EXPECT_EQ(Simulator->Controller().Now(), 5 * LockstepTicks);
  EXPECT_EQ(Simulator->Counts().Commands, 5u);
  EXPECT_EQ(Simulator->Counts().Replies, 5u);
}

TEST_F(UdpRoundTripTest, RepliesOnlyToTheSender) {
  Start(LockstepOptions());
  TUdpClient Other;
  Send(Other);
  EXPECT_TRUE(Other.Receive(200));
  EXPECT_FALSE(Client.Receive(20));
  Send(Client);
  EXPECT_TRUE(Client.Receive(200));
  EXPECT_FALSE(Other.Receive(20));
}

TEST_F(UdpRoundTripTest, OtherDatagramsIgnoredAndCounted) {
  Start(LockstepOptions());
  const std::vector<uint8_t> Junk(1000, 0x55);
  // Only a 40-byte datagram is a command, so all five sizes (0, 39, 41, 76 and 1000) are ignored.
  for (size_t Size : {0, 39, 41, 76, 1000}) Client.SendTo(Simulator->Port(), Junk.data(), Size);
  Client.SendTo(Simulator->Port(), UsualCommand().Bytes.data(), 40);
  // Polls until the command is handled, at most ten times for 50 ms each, because the five junk
  // datagrams come before it in the queue.
  for (int K = 0; K < 10 && Simulator->Counts().Commands == 0; ++K) Simulator->Poll(50ms);
  EXPECT_EQ(Simulator->Counts().Ignored, 5u);
  EXPECT_EQ(Simulator->Counts().Commands, 1u);
  const auto Reply = Client.Receive(200);
  ASSERT_TRUE(Reply);
  // The single reply carries number 0, so ignored datagrams do not use up report numbers.
  EXPECT_EQ((*Reply)[70], 0);
  EXPECT_FALSE(Client.Receive(20));
}

TEST(UdpBindTest, LoopbackOnlyUnlessAllowed) {
  TBobSimulator Simulator(LockstepOptions());
  std::string Error;
  for (const char* Host : {"0.0.0.0", "192.168.1.10", "10.0.0.1"}) {
    EXPECT_FALSE(Simulator.Bind(Host, 0, &Error)) << Host;
    EXPECT_NE(Error.find("loopback"), std::string::npos) << Error;
  }
  // An unresolved name, an empty host, a short address and the IPv6 loopback are all refused,
  // while localhost is accepted; binding the same simulator twice succeeds.
  for (const char* Host : {"example.org", "", "127.0.0", "::1"}) EXPECT_FALSE(Simulator.Bind(Host, 0, &Error)) << Host;
  EXPECT_TRUE(Simulator.Bind("localhost", 0, &Error)) << Error;
  EXPECT_TRUE(Simulator.Bind("127.0.0.1", 0, &Error)) << Error;

  TBobSimulator Second(LockstepOptions());
  // The second simulator cannot take a port already in use and stays unbound.
  EXPECT_FALSE(Second.Bind("127.0.0.1", Simulator.Port(), &Error)) << "port in use";
  EXPECT_FALSE(Second.IsBound());
}

TEST_F(UdpRoundTripTest, FollowsTheWallClockWithoutLockstep) {
  TBobSimulatorOptions O = LockstepOptions();
  O.Lockstep = false;
  Start(O);
  Now += 1500ms;
  Simulator->ServiceOnce();
  // 1.5 s gave 15000 ticks, that is, 10000 ticks per second.
  EXPECT_EQ(Simulator->Controller().Now(), 15000);
  Now += 90ms;
  Send(Client);
  ASSERT_TRUE(Client.Receive(200));
  // The command arrives 90 ms later, so the controller runs to 15000 + 900 = 15900 and no further.
  EXPECT_EQ(Simulator->Controller().Now(), 15900) << "brought up to the time of the command, no more";
  Now += std::chrono::hours(2);
  Simulator->ServiceOnce();
  // Two hours of wall clock move the controller on by only 60 s.
  EXPECT_EQ(Simulator->Controller().Now(), 15900 + 60 * TicksPerSecond) << "a long stall is skipped";
  Now += 1s;
  Simulator->ServiceOnce();
  // After the skipped stall, one more second adds 10000 ticks: 15900 + 10000 = 25900.
  EXPECT_EQ(Simulator->Controller().Now(), 25900 + 60 * TicksPerSecond);
}

// Each fault on every reply, against a twin controller that answers the same commands plainly.
struct TFaultCase {
  std::string Name;
  std::string Faults;
};

void PrintTo(const TFaultCase& C, std::ostream* Out) {
  *Out << C.Name;
}

class UdpFaultTest : public UdpRoundTripTest, public ::testing::WithParamInterface<TFaultCase> {};

// Six commands go out with the fault on every reply; Plain[K] is the report a controller without
// faults gives to the same command. A dropped or late reply leaves Received shorter, so the cases
// that compare by index first assert six replies.
TEST_P(UdpFaultTest, ConsoleSeesTheFault) {
  const TFaultCase& C = GetParam();
  Start(LockstepOptions(C.Faults));
  TBobController Twin(QuietOptions());
  std::vector<TReportBytes> Plain;
  std::vector<std::vector<uint8_t>> Received;
  for (int K = 0; K < 6; ++K) {
    Send(Client);
    Plain.push_back(Exchange(Twin, UsualCommand()));
    if (auto Reply = Client.Receive(20)) Received.push_back(*Reply);
  }
  // Compares the first Size bytes and is false for a datagram shorter than Size.
  const auto Same = [](const std::vector<uint8_t>& A, const TReportBytes& B, size_t Size) {
    return A.size() >= Size && std::equal(B.begin(), B.begin() + static_cast<long>(Size), A.begin());
  };
  if (C.Name == "Drop") {
    EXPECT_TRUE(Received.empty());
  } else if (C.Name == "Short") {
    ASSERT_EQ(Received.size(), 6u);
    for (size_t K = 0; K < 6; ++K)
      EXPECT_TRUE(Received[K].size() < 76 && Same(Received[K], Plain[K], Received[K].size()));
  } else if (C.Name == "Long") {
    ASSERT_EQ(Received.size(), 6u);
    for (size_t K = 0; K < 6; ++K) EXPECT_TRUE(Received[K].size() > 76 && Same(Received[K], Plain[K], 76));
  } else if (C.Name == "Corrupt") {
    ASSERT_EQ(Received.size(), 6u);
    for (size_t K = 0; K < 6; ++K) {
      ASSERT_EQ(Received[K].size(), 76u);
      EXPECT_FALSE(Same(Received[K], Plain[K], 76));
    }
  } else if (C.Name == "Skip" || C.Name == "Repeat") {
    ASSERT_EQ(Received.size(), 6u);
    for (size_t K = 0; K < 6; ++K) {
      // With skip the numbers run 1, 3, 5… (2K + 1); with repeat every reply says 0. Putting the
      // plain number back shows the rest of the report is unchanged.
      EXPECT_EQ(Received[K][70], C.Name == "Skip" ? 2 * K + 1 : 0) << K;
      Received[K][70] = Plain[K][70];
      EXPECT_TRUE(Same(Received[K], Plain[K], 76)) << "only the number differs";
    }
  } else if (C.Name == "Delay") {
    EXPECT_TRUE(Received.empty());
    EXPECT_EQ(Simulator->DelayedReplies(), 6u);
    // A 50 ms delay: after 49 ms nothing is sent, and the 50th millisecond releases all six
    // replies.
    Now += 49ms;
    Simulator->ServiceOnce();
    EXPECT_FALSE(Client.Receive(20)) << "not before its time";
    Now += 1ms;
    Simulator->ServiceOnce();
    for (size_t K = 0; K < 6; ++K) {
      const auto Reply = Client.Receive(200);
      ASSERT_TRUE(Reply) << K;
      EXPECT_TRUE(Same(*Reply, Plain[K], 76)) << "in their order";
    }
  } else if (C.Name == "Silence") {
    // Silent once the controller has run 0.3 s: after the third command's 0.27 s.
    ASSERT_EQ(Received.size(), 3u);
    for (size_t K = 0; K < 3; ++K) EXPECT_TRUE(Same(Received[K], Plain[K], 76));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, UdpFaultTest,
                         ::testing::Values(TFaultCase{"Drop", "drop=1"}, TFaultCase{"Short", "short=1"},
                                           TFaultCase{"Long", "long=1"}, TFaultCase{"Corrupt", "corrupt=1"},
                                           TFaultCase{"Skip", "skip=1"}, TFaultCase{"Repeat", "repeat=1"},
                                           TFaultCase{"Delay", "delay=1:50ms"},
                                           TFaultCase{"Silence", "silence-after=0.3s"}),
                         [](const auto& Info) { return Info.param.Name; });

}  // namespace
