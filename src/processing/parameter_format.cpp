/*
 * Applies the console's printf-like display formats. Each format is split into the text before its
 * first '%', the width and decimals, and the text after the conversion letter. The number is then
 * printed with that width and precision. The conversion letter itself is skipped, not used:
 * integers always print through %lld, and reals through FormatFixed or %Lf.
 */
#include "processing/parameter_format.h"

#include <cmath>
#include <cstring>

#include "logging/text_format.h"

namespace {

struct TConversion {
  std::string Before;
  int Width = 0;
  int Decimals = 0;
  std::string After;
};

TConversion Parse(const char* Format) {
  TConversion C;
  const char* Percent = std::strchr(Format, '%');
  if (!Percent) {
    C.Before = Format;
    return C;
  }
  C.Before.assign(Format, Percent);
  const char* P = Percent + 1;
  while (*P >= '0' && *P <= '9') C.Width = C.Width * 10 + (*P++ - '0');
  if (*P == '.') {
    ++P;
    while (*P >= '0' && *P <= '9') C.Decimals = C.Decimals * 10 + (*P++ - '0');
  }
  // A '%' at the very end leaves no letter to skip, so After stays empty.
  if (*P) ++P;  // the conversion letter
  C.After = P;
  return C;
}

}  // namespace

std::string FormatInteger(const char* Format, int64_t Value) {
  const TConversion C = Parse(Format);
  return C.Before + Fmt("%*lld", C.Width, static_cast<long long>(Value)) + C.After;
}

std::string FormatReal(const char* Format, double Value) {
  const TConversion C = Parse(Format);
  return C.Before + FormatFixed(Value, C.Width, C.Decimals) + C.After;
}

std::string FormatReal(const char* Format, long double Value) {
  const TConversion C = Parse(Format);
  // A non-finite long double goes through FormatFixed, as the double overload does, so both
  // overloads print it the same way.
  if (!std::isfinite(Value)) return C.Before + FormatFixed(static_cast<double>(Value), C.Width, C.Decimals) + C.After;
  return C.Before + Fmt("%*.*Lf", C.Width, C.Decimals, Value) + C.After;
}
