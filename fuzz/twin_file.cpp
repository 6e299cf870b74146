// twin.json's reader on any text: it never crashes, and a text it takes is written back as one it
// takes again, to the same text from then on (nothing it accepts is lost or changed on the way).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/twin_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TTwin Twin;
  std::string Error;
  if (!ParseTwinJson(Text, Twin, Error)) {
    if (Error.rfind("twin.json: ", 0) != 0) __builtin_trap();
    return 0;
  }
  static_cast<void>(TwinControllerOptions(Twin));
  const std::string Written = TwinJson(Twin);
  TTwin Again;
  if (!ParseTwinJson(Written, Again, Error)) __builtin_trap();
  if (TwinJson(Again) != Written) __builtin_trap();
  return 0;
}
