#pragma once
// printf-like formatting into std::string, always with "." as the decimal separator whatever the
// locale. Rounding is halves to even.

#include <string>

// snprintf into a string of any length.
std::string Fmt(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// Value rounded to the nearest integer (halves to even) and right-aligned in Width, any
// magnitude. Not-a-number and the infinities are written "nan", "inf" and "-inf", right-aligned.
std::string FormatRounded(double Value, int Width);

// Value with Decimals decimals right-aligned in Width ("%*.*f"); non-finite values as above.
std::string FormatFixed(double Value, int Width, int Decimals);

// '0' to '9', whatever the locale.
inline bool IsDecimalDigit(char C) {
  return C >= '0' && C <= '9';
}
