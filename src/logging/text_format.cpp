#include "logging/text_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

std::string Fmt(const char* Format, ...) {
  char Buffer[256];
  va_list Args;
  va_start(Args, Format);
  va_list Copy;
  va_copy(Copy, Args);
  const int Length = std::vsnprintf(Buffer, sizeof Buffer, Format, Args);
  va_end(Args);
  std::string Result;
  if (Length < 0) {
    va_end(Copy);
    return Result;
  }
  if (static_cast<size_t>(Length) < sizeof Buffer) {
    Result.assign(Buffer, static_cast<size_t>(Length));
  } else {
    std::vector<char> Big(static_cast<size_t>(Length) + 1);
    std::vsnprintf(Big.data(), Big.size(), Format, Copy);
    Result.assign(Big.data(), static_cast<size_t>(Length));
  }
  va_end(Copy);
  return Result;
}

namespace {
// The C library writes "-nan" for a not-a-number with its sign bit set; the logs always say "nan".
std::string NonFinite(double Value, int Width) {
  const char* Text = std::isnan(Value) ? "nan" : (Value > 0 ? "inf" : "-inf");
  return Fmt("%*s", Width, Text);
}
}  // namespace

std::string FormatRounded(double Value, int Width) {
  if (!std::isfinite(Value)) return NonFinite(Value, Width);
  // nearbyint rounds halves to even in the default rounding mode; + 0.0 turns -0 into 0.
  return Fmt("%*.0f", Width, std::nearbyint(Value) + 0.0);
}

std::string FormatFixed(double Value, int Width, int Decimals) {
  if (!std::isfinite(Value)) return NonFinite(Value, Width);
  return Fmt("%*.*f", Width, Decimals, Value);
}
