// The parameter file's text at start-up: whatever "Parameters.txt" holds, the console starts,
// and afterwards the file is one it reads back as good (the input itself, or the defaults with
// the input kept as "Parameters.txt.bad").

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console_internals.h"
#include "console/u_main.h"
#include "fuzz_dir.h"
#include "link/posix_udp_port.h"
#include "null_canvas.h"

namespace {

const TFuzzDir Dir;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Folder = Dir.Fresh();
  std::filesystem::create_directories(Folder + "LogFiles");
  std::ofstream(Folder + "LogFiles/Parameters.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));

  TFixedClock Clock(TLocalTime{2026, 1, 1, 12, 0, 0, 0});
  TNullCanvas Canvas;
  TPosixUdpPortFactory Ports;
  TConsole Console(Canvas, Clock, Ports);
  Console.OnError = [](const std::string&) {};
  Console.FormCreate(Folder, "127.0.0.1", "8888");
  if (!TConsoleInternals::ParameterHandling(Console).ReadParametersFromFile()) __builtin_trap();
  // "Change Parms" takes what the fields show and writes it back whole.
  Console.Dispatch([&] { Console.Form().ButtChangeParameters.Click(); });
  if (!TConsoleInternals::ParameterHandling(Console).ReadParametersFromFile()) __builtin_trap();
  return 0;
}
