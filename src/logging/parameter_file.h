#pragma once
// The text forms of "Parameters.txt": one value per line, integers in the fewest digits, flags
// "TRUE" or "FALSE", reals in exponent form with 17 significant digits and a three-digit exponent
// (" 3.5000000000000000E+001"); and the replacing of the file so that a crash or a full disk never
// leaves half a file behind.

#include <cstdint>
#include <string>
#include <string_view>

// " 3.5000000000000000E+001": a blank or "-", one digit, ".", 16 digits, "E", the exponent's
// sign and at least three exponent digits. Not-a-number and the infinities are written " Nan",
// " Inf" and "-Inf", which ParseFileReal reads back.
std::string FormatFileReal(double Value);

// A decimal integer line: leading blanks and tabs, an optional sign, digits, trailing blanks
// and tabs. False for anything else. A magnitude beyond 64 bits saturates, so the caller's range
// test rejects it.
bool ParseFileInteger(std::string_view Line, int64_t& Value);

enum class TRealLine { Ok, NotANumber, DoesNotFit };

// A real line: leading blanks and tabs, an optional sign, a decimal number with optional fraction
// and exponent ("." as the decimal point whatever the locale), trailing blanks and tabs; also the
// forms FormatFileReal gives for non-finite values. A number beyond the range of a double does
// not fit.
TRealLine ParseFileReal(std::string_view Line, double& Value);

// Writes Content to a temporary file beside FileName, flushes it to the disk and renames it over
// FileName, so readers see either the old file or the whole new one. Raises EInOutError (and
// removes the temporary file) when any step fails.
void ReplaceFileAtomically(const std::string& FileName, std::string_view Content);
