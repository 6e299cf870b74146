#pragma once
// The controller named by a host name is looked up once at start: the console talks to the
// address found for the whole run, and says which one it is.

#include <string>

struct TControllerAddress {
  std::string Address;  // numeric; the host itself when it is numeric or when the lookup failed
  std::string Memo;     // the memo line that tells the operator what was found, "" for a numeric host
  bool Found = true;
};

// Host: a numeric address or a host name; Port: the controller's port.
TControllerAddress LookUpController(const std::string& Host, const std::string& Port);
