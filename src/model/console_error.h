#pragma once
// Errors that end the current handler (a timer tick or an operator action). The console's event
// dispatch catches them, writes "Error: " + the message to the memo and to stderr, and carries on.

#include <stdexcept>
#include <string>

class EConsoleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A log, parameter or screenshot file could not be opened, written or closed.
class EInOutError : public EConsoleError {
 public:
  using EConsoleError::EConsoleError;
};

// A number does not fit the variable that should hold it.
class ERangeError : public EConsoleError {
 public:
  using EConsoleError::EConsoleError;
};
