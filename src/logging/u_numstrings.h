#pragma once
// Text-to-number conversion of entry fields and byte dumps of messages.

#include <cstdint>
#include <string>
#include <string_view>

// The signed 32-bit integer written in InpStr: leading blanks and tabs, an optional sign, an
// optional radix prefix ("$", "0x", "0X", "x", "X" hexadecimal, "%" binary, "&" octal), then
// nothing but digits of that radix. Malformed text (a trailing blank included) or a magnitude
// beyond 64 bits reads as 0. A well-formed number outside the 32-bit range raises ERangeError.
int32_t FIVal(std::string_view InpStr);

// The double written in InpStr ("." as the decimal point whatever the locale, optional leading
// blanks, sign and exponent). Text that does not convert completely reads as 0.0.
double FRVal(std::string_view InpStr);

// The first NCh bytes as "001: 002: 255: " (three decimal digits and ": " each), cut at 255.
std::string BytesView(std::string_view InpStr, int32_t NCh);

// The first NCh bytes as "0A:00:FF:" (two upper-case hex digits and ":" each), cut at 255.
std::string BytesViewHex(std::string_view InpStr, int32_t NCh);
