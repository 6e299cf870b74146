/*
 * Turns the controller's host into one numeric address at start, with a memo for the operator.
 */
#include "console/controller_address.h"

#include <netdb.h>
#include <sys/socket.h>

#include "console/console_options.h"

TControllerAddress LookUpController(const std::string& Host, const std::string& Port) {
  TControllerAddress Result;
  Result.Address = Host;
  // A numeric host is returned as given, with an empty memo and Found true, without a lookup.
  if (NumericAddress(Host)) return Result;
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_DGRAM;
  // The port must be numeric, and datagram results give one entry per address. Only the first
  // entry is used; on failure Address stays the host.
  Hints.ai_flags = AI_NUMERICSERV;
  addrinfo* Found = nullptr;
  const int Error = ::getaddrinfo(Host.c_str(), Port.c_str(), &Hints, &Found);
  char Numeric[NI_MAXHOST] = {};
  if (Error == 0 && Found != nullptr &&
      ::getnameinfo(Found->ai_addr, Found->ai_addrlen, Numeric, sizeof Numeric, nullptr, 0, NI_NUMERICHOST) == 0) {
    Result.Address = Numeric;
    Result.Memo = "Controller " + Host + " at " + Result.Address;
  } else {
    Result.Found = false;
    Result.Memo = "Error: controller " + Host + " not found: " + (Error != 0 ? gai_strerror(Error) : "no address");
  }
  if (Found != nullptr) ::freeaddrinfo(Found);
  return Result;
}
