// The console's command line: the arguments after the program's name, separated by zero bytes.
// Either they are taken, with options that make sense, or refused with a message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::vector<std::string> Arguments(1);
  for (size_t K = 0; K < Size; ++K) {
    if (Data[K] == 0)
      Arguments.emplace_back();
    else
      Arguments.back() += static_cast<char>(Data[K]);
  }
  const TParsedOptions Parsed = ParseConsoleOptions(Arguments);
  if (Parsed.Error.empty()) {
    const TConsoleOptions& O = Parsed.Options;
    if (O.ControllerHost.empty() || O.ControllerPort.empty()) __builtin_trap();
    if (O.Speed != O.Speed) __builtin_trap();  // never NaN
  }
  if (!Parsed.Error.empty() && Parsed.Error.size() > 4096) __builtin_trap();
  return 0;
}
