// FIVal and FRVal on any text; and on the text of a number they must give that number back.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "logging/u_numstrings.h"
#include "model/console_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  try {
    static_cast<void>(FIVal(Text));
  } catch (const ERangeError&) {
    // a well-formed number beyond 32 bits
  }
  static_cast<void>(FRVal(Text));

  if (Size >= 8) {
    int32_t I;
    std::memcpy(&I, Data, sizeof I);
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "%d", I);
    if (FIVal(Buffer) != I) __builtin_trap();
    std::snprintf(Buffer, sizeof Buffer, "$%X", static_cast<unsigned>(I) & 0x7FFFFFFFu);
    if (FIVal(Buffer) != (I & 0x7FFFFFFF)) __builtin_trap();

    double D;
    std::memcpy(&D, Data, sizeof D);
    if (std::isfinite(D)) {
      std::snprintf(Buffer, sizeof Buffer, "%.17g", D);
      if (FRVal(Buffer) != D) __builtin_trap();
    }
  }
  return 0;
}
