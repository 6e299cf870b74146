#include "link/posix_udp_port.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

TPosixUdpPort::~TPosixUdpPort() {
  CloseSocket();
}

bool TPosixUdpPort::Connect(const std::string& Host, const std::string& Port) {
  CloseSocket();
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_DGRAM;
  Hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;  // an address, never a name lookup
  addrinfo* Found = nullptr;
  if (::getaddrinfo(Host.c_str(), Port.c_str(), &Hints, &Found) != 0 || !Found) return false;
  bool Connected = false;
  for (addrinfo* A = Found; A && !Connected; A = A->ai_next) {
    const int Fd = ::socket(A->ai_family, A->ai_socktype | SOCK_CLOEXEC, A->ai_protocol);
    if (Fd < 0) continue;
    if (::connect(Fd, A->ai_addr, A->ai_addrlen) == 0) {
      FFd = Fd;
      Connected = true;
    } else {
      ::close(Fd);
    }
  }
  ::freeaddrinfo(Found);
  return Connected;
}

void TPosixUdpPort::SendString(std::string_view Bytes) {
  if (FFd < 0) return;
  // A refused earlier datagram shows up as an error here; the next tick simply tries again.
  static_cast<void>(::send(FFd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL));
}

int TPosixUdpPort::RecvBufferEx(uint8_t* Buffer, int MaxLength, int TimeoutMs) {
  if (FFd < 0 || MaxLength < 0) return -1;
  using Clock = std::chrono::steady_clock;
  const auto Deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // A report that has arrived is taken at once; only then is it waited for. MSG_TRUNC makes
    // recv report the datagram's whole length even when it is cut.
    const ssize_t N = ::recv(FFd, Buffer, static_cast<size_t>(MaxLength), MSG_TRUNC | MSG_DONTWAIT);
    if (N >= 0) return static_cast<int>(N);
    if (errno != EINTR && errno != EAGAIN && errno != ECONNREFUSED) return -1;
    // Nothing yet, or an ICMP "port unreachable" from an earlier send: wait on for a real
    // datagram while time is left.
    if (errno == EINTR) continue;
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    if (Left <= 0) return -1;
    pollfd P{FFd, POLLIN, 0};
    const int Ready = ::poll(&P, 1, static_cast<int>(Left));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) return -1;
  }
}

void TPosixUdpPort::CloseSocket() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

int TPosixUdpPort::LocalPort() const {
  if (FFd < 0) return 0;
  sockaddr_storage Addr{};
  socklen_t Len = sizeof Addr;
  if (::getsockname(FFd, reinterpret_cast<sockaddr*>(&Addr), &Len) != 0) return 0;
  if (Addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&Addr)->sin_port);
  if (Addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&Addr)->sin6_port);
  return 0;
}
