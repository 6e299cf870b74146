// precessa-twin: what a change would do to a keeper's pendulum, tried on its twin first.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "precessa_version.h"
#include "twin/twin_options.h"
#include "twin/twin_program.h"

// Parses the arguments after the program name, then acts in a fixed order: a parse error prints
// the message and the usage to stderr and exits with TwinBadInput, help or version prints and
// exits 0, and anything else runs RunTwinProgram, whose status becomes the exit status.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  const std::string Program = "precessa-twin";
  const TParsedTwinOptions Parsed = ParseTwinOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!Parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", Program.c_str(), Parsed.Error.c_str(), TwinUsage(Program).c_str());
    return TwinBadInput;
  }
  if (Parsed.Options.ShowHelp) {
    std::fputs(TwinUsage(Program).c_str(), stdout);
    return 0;
  }
  if (Parsed.Options.ShowVersion) {
    std::printf("precessa-twin %s\n", PRECESSA_VERSION);
    return 0;
  }
  return RunTwinProgram(Parsed.Options, stdout, stderr);
}
