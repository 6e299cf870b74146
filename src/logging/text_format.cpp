#include "logging/text_format.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
// The "C" locale, made once and never changed: numbers are formatted with "." whatever locale
// the operator's desktop hands the program.
locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return Locale;
}

class TCNumericScope {
 public:
  TCNumericScope() : FPrevious(uselocale(CLocale())) {}
  ~TCNumericScope() { uselocale(FPrevious); }
  TCNumericScope(const TCNumericScope&) = delete;
  TCNumericScope& operator=(const TCNumericScope&) = delete;

 private:
  locale_t FPrevious;
};
}  // namespace

std::string Fmt(const char* Format, ...) {
  const TCNumericScope CNumeric;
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
  // nearbyint rounds halves to even in the default rounding mode.
  const double Rounded = std::nearbyint(Value);
  if (std::fabs(Rounded) < 9.0e18) {  // the common case, without printf's cost
    char Digits[24];
    const auto Result = std::to_chars(Digits, Digits + sizeof Digits, static_cast<int64_t>(Rounded));
    const size_t Length = static_cast<size_t>(Result.ptr - Digits);
    std::string Text(Width > 0 && static_cast<size_t>(Width) > Length ? static_cast<size_t>(Width) - Length : 0, ' ');
    Text.append(Digits, Length);
    return Text;
  }
  return Fmt("%*.0f", Width, Rounded);
}

std::string FormatFixed(double Value, int Width, int Decimals) {
  if (!std::isfinite(Value)) return NonFinite(Value, Width);
  // to_chars writes exactly what printf's "%.*f" writes in the C locale, without its cost.
  char Digits[64];
  if (Decimals >= 0 && Decimals <= 20 && std::fabs(Value) < 1e20) {
    const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value, std::chars_format::fixed, Decimals);
    if (Result.ec == std::errc()) {
      const size_t Length = static_cast<size_t>(Result.ptr - Digits);
      std::string Text(Width > 0 && static_cast<size_t>(Width) > Length ? static_cast<size_t>(Width) - Length : 0, ' ');
      Text.append(Digits, Length);
      return Text;
    }
  }
  return Fmt("%*.*f", Width, Decimals, Value);
}
