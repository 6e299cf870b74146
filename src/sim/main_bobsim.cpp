// precessa-bobsim: the bob controller simulator as a program of its own.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "precessa_version.h"
#include "sim/bob_simulator.h"
#include "sim/bobsim_arguments.h"

int main(int argc, char** argv) {
  const std::vector<std::string> Args(argv + 1, argv + argc);
  TBobSimArguments Arguments;
  std::string Error;
  // Argument errors exit with 2, while a failed bind exits with 1.
  if (!ParseBobSimArguments(Args, Arguments, Error)) {
    std::fprintf(stderr, "precessa-bobsim: %s\nTry precessa-bobsim --help\n", Error.c_str());
    return 2;
  }
  // Help is checked before version, so when both are given only the usage is printed.
  if (Arguments.ShowHelp) {
    std::fputs(BobSimUsage().c_str(), stdout);
    return 0;
  }
  if (Arguments.ShowVersion) {
    std::printf("precessa-bobsim %s\n", PRECESSA_VERSION);
    return 0;
  }

  // Notes and state-file messages go to stderr and are not fatal.
  if (!Arguments.Note.empty()) std::fprintf(stderr, "precessa-bobsim: %s\n", Arguments.Note.c_str());
  // The EEPROM file's default folder, made now; without one the EEPROM lives for the run only.
  if (const std::string Line = PrepareStateFile(Arguments); !Line.empty())
    std::fprintf(stderr, "precessa-bobsim: %s\n", Line.c_str());
  TBobSimulator Simulator(Arguments.Options);
  if (!Simulator.Bind(Arguments.Host, Arguments.Port, &Error)) {
    std::fprintf(stderr, "precessa-bobsim: %s\n", Error.c_str());
    return 1;
  }
  // The printed port comes from Simulator.Port() after the bind, not from the argument.
  std::printf("precessa-bobsim: listening on %s:%u, %s\n", Arguments.Host.c_str(), Simulator.Port(),
              Arguments.Options.Lockstep ? "90 ms of pendulum per command" : "pendulum on the wall clock");
  // The flush makes the listening line visible through a pipe before the loop, which never
  // returns.
  std::fflush(stdout);
  while (true) Simulator.Poll(std::chrono::milliseconds(100));
}
