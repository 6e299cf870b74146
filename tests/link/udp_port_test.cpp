/*
 * Checks a UDP port wrapper against peers on the loopback address. After Connect it sends to the
 * connected peer and receives only that peer's datagrams. A receive reports a datagram's full
 * length but copies at most the given maximum. A missing listener, an empty queue or a closed
 * socket gives -1 rather than an exception. A host or port that cannot be parsed makes Connect
 * return false.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "link/posix_udp_port.h"
#include "support/controller_peer.h"

namespace {

// The peers below stand in for the controller (or for a stranger) on 127.0.0.1.
using TPeer = TControllerPeer;

TEST(PosixUdpPort, ExchangesDatagramsWithTheConnectedPeerOnly) {
  TPeer Controller, Stranger;
  TPosixUdpPort Port;
  ASSERT_TRUE(Port.Connect("127.0.0.1", Controller.Port()));

  Port.SendString(std::string(40, '\x11'));
  EXPECT_EQ(Controller.ReceiveCommand(), std::string(40, '\x11'));

  std::array<uint8_t, 256> Buffer{};
  // The stranger sends from another source port, so the next receive is expected to see only the
  // controller's 'K' datagram.
  Stranger.SendTo(Port.LocalPort(), std::string(76, 'S'));  // dropped by the kernel
  Controller.SendTo(Port.LocalPort(), std::string(76, 'K'));
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 200), 76);
  EXPECT_EQ(Buffer[0], 'K');
  EXPECT_EQ(Buffer[75], 'K');
  // Nothing is queued, so the 10 ms wait runs out and the call gives -1.
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 10), -1);
}

TEST(PosixUdpPort, ReportsTheWholeLengthOfALongDatagramButCopiesOnlyTheMaximum) {
  TPeer Controller;
  TPosixUdpPort Port;
  ASSERT_TRUE(Port.Connect("127.0.0.1", Controller.Port()));
  std::array<uint8_t, 256> Buffer{};
  Buffer.fill(0xEE);
  Controller.SendTo(Port.LocalPort(), std::string(100, '\x4B'));
  // 100 bytes arrive and only 76 fit: the call returns 100, byte 75 holds data and byte 76 keeps
  // the 0xEE filler.
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 200), 100);
  EXPECT_EQ(Buffer[75], 0x4B);
  EXPECT_EQ(Buffer[76], 0xEE);

  Controller.SendTo(Port.LocalPort(), std::string(3, '\x4B'));
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 200), 3);
}

TEST(PosixUdpPort, QuietWhenNobodyListensOrTheSocketIsClosed) {
  int Closed;
  {
    TPeer Gone;
    // The peer's socket is gone once the block ends, so this port number is expected to have no
    // listener.
    Closed = std::stoi(Gone.Port());
  }
  TPosixUdpPort Port;
  ASSERT_TRUE(Port.Connect("127.0.0.1", std::to_string(Closed)));
  std::array<uint8_t, 256> Buffer{};
  Port.SendString("x");  // answered by "port unreachable"
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 20), -1);
  Port.SendString("x");
  Port.CloseSocket();
  Port.SendString("x");
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 5), -1);
  // Once the socket is closed, the local port reads as 0.
  EXPECT_EQ(Port.LocalPort(), 0);
}

TEST(PosixUdpPort, RejectsAnAddressThatIsNoAddress) {
  TPosixUdpPort Port;
  EXPECT_FALSE(Port.Connect("not an address", "8888"));
  EXPECT_FALSE(Port.Connect("127.0.0.1", "no port"));
}

}  // namespace
