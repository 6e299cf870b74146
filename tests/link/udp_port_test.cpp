#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>

#include "link/posix_udp_port.h"

namespace {

// A datagram socket on 127.0.0.1 standing in for the controller (or for a stranger).
class TPeer {
 public:
  TPeer() {
    FFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FFd, reinterpret_cast<sockaddr*>(&A), sizeof A);
    socklen_t Len = sizeof A;
    ::getsockname(FFd, reinterpret_cast<sockaddr*>(&A), &Len);
    FPort = ntohs(A.sin_port);
  }
  ~TPeer() { ::close(FFd); }
  int Port() const { return FPort; }
  void SendTo(int Port, const std::string& Bytes) const {
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    A.sin_port = htons(static_cast<uint16_t>(Port));
    ::sendto(FFd, Bytes.data(), Bytes.size(), 0, reinterpret_cast<sockaddr*>(&A), sizeof A);
  }
  std::string Receive() const {
    char Buffer[512];
    const ssize_t N = ::recv(FFd, Buffer, sizeof Buffer, 0);
    return N < 0 ? std::string() : std::string(Buffer, static_cast<size_t>(N));
  }

 private:
  int FFd = -1;
  int FPort = 0;
};

TEST(PosixUdpPort, ExchangesDatagramsWithTheConnectedPeerOnly) {
  TPeer Controller, Stranger;
  TPosixUdpPort Port;
  ASSERT_TRUE(Port.Connect("127.0.0.1", std::to_string(Controller.Port())));

  Port.SendString(std::string(40, '\x11'));
  EXPECT_EQ(Controller.Receive(), std::string(40, '\x11'));

  std::array<uint8_t, 256> Buffer{};
  Stranger.SendTo(Port.LocalPort(), std::string(76, 'S'));  // dropped by the kernel
  Controller.SendTo(Port.LocalPort(), std::string(76, 'K'));
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 200), 76);
  EXPECT_EQ(Buffer[0], 'K');
  EXPECT_EQ(Buffer[75], 'K');
  EXPECT_EQ(Port.RecvBufferEx(Buffer.data(), 76, 10), -1);
}

TEST(PosixUdpPort, ReportsTheWholeLengthOfALongDatagramButCopiesOnlyTheMaximum) {
  TPeer Controller;
  TPosixUdpPort Port;
  ASSERT_TRUE(Port.Connect("127.0.0.1", std::to_string(Controller.Port())));
  std::array<uint8_t, 256> Buffer{};
  Buffer.fill(0xEE);
  Controller.SendTo(Port.LocalPort(), std::string(100, '\x4B'));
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
    Closed = Gone.Port();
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
  EXPECT_EQ(Port.LocalPort(), 0);
}

TEST(PosixUdpPort, RejectsAnAddressThatIsNoAddress) {
  TPosixUdpPort Port;
  EXPECT_FALSE(Port.Connect("not an address", "8888"));
  EXPECT_FALSE(Port.Connect("127.0.0.1", "no port"));
}

}  // namespace
