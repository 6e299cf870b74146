/*
 * A non-blocking IPv4 UDP socket with two address helpers. Bind opens and binds it, Wait polls for
 * input, ReceiveMany takes up to 64 datagrams in one call, and SendTo sends one. Close returns the
 * endpoint to its unbound state (socket -1, port 0), in which Wait, ReceiveMany and SendTo do
 * nothing.
 */
#include "sim/udp_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::optional<in_addr> ParseIPv4(const std::string& Host) {
  in_addr Address{};
  // "localhost" is handled by name, since inet_pton takes only numeric addresses.
  if (Host == "localhost") {
    Address.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
  }
  if (::inet_pton(AF_INET, Host.c_str(), &Address) != 1) return std::nullopt;
  return Address;
}

bool IsLoopback(const in_addr& Address) {
  return (ntohl(Address.s_addr) >> 24) == 127;
}

bool TUdpEndpoint::Bind(const in_addr& Address, uint16_t Port, std::string& Error) {
  // Closing first lets a second Bind release the earlier socket.
  Close();
  const int Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (Socket < 0) {
    Error = std::string("cannot create a socket: ") + std::strerror(errno);
    return false;
  }
  sockaddr_in Local{};
  Local.sin_family = AF_INET;
  Local.sin_addr = Address;
  Local.sin_port = htons(Port);
  socklen_t Length = sizeof(Local);
  // getsockname reads back the bound port, so binding port 0 stores the one the system chose.
  if (::bind(Socket, reinterpret_cast<const sockaddr*>(&Local), sizeof(Local)) != 0 ||
      ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Local), &Length) != 0) {
    Error = std::string("cannot bind: ") + std::strerror(errno);
    ::close(Socket);
    return false;
  }
  FSocket = Socket;
  FPort = ntohs(Local.sin_port);
  return true;
}

void TUdpEndpoint::Close() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
  FPort = 0;
}

bool TUdpEndpoint::Wait(int TimeoutMs) {
  if (FSocket < 0) return false;
  pollfd P{FSocket, POLLIN, 0};
  int Result;
  // Retries when a signal interrupts the wait.
  do {
    Result = ::poll(&P, 1, TimeoutMs);
  } while (Result < 0 && errno == EINTR);
  return Result > 0 && (P.revents & POLLIN);
}

// Buffers holds Count slots of Capacity bytes each; Sizes and From need Count entries. With
// MSG_TRUNC each size is the datagram's real length, so a size above Capacity marks a cut one. An
// error, or no data on the non-blocking socket, returns 0.
size_t TUdpEndpoint::ReceiveMany(uint8_t* Buffers, size_t Capacity, size_t Count, size_t* Sizes, sockaddr_in* From) {
  if (FSocket < 0 || Count == 0) return 0;
  constexpr size_t Most = 64;
  Count = std::min(Count, Most);
  iovec Parts[Most];
  mmsghdr Headers[Most];
  for (size_t K = 0; K < Count; ++K) {
    Parts[K] = {Buffers + K * Capacity, Capacity};
    Headers[K] = {};
    Headers[K].msg_hdr.msg_name = &From[K];
    Headers[K].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    Headers[K].msg_hdr.msg_iov = &Parts[K];
    Headers[K].msg_hdr.msg_iovlen = 1;
  }
  int Result;
  do {
    Result = ::recvmmsg(FSocket, Headers, static_cast<unsigned>(Count), MSG_TRUNC, nullptr);
  } while (Result < 0 && errno == EINTR);
  if (Result <= 0) return 0;
  for (int K = 0; K < Result; ++K) Sizes[K] = Headers[K].msg_len;
  return static_cast<size_t>(Result);
}

void TUdpEndpoint::SendTo(const uint8_t* Bytes, size_t Size, const sockaddr_in& To) {
  if (FSocket < 0) return;
  // A reply that cannot leave is lost, as on the wire.
  (void)::sendto(FSocket, Bytes, Size, 0, reinterpret_cast<const sockaddr*>(&To), sizeof(To));
}
