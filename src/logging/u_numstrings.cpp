/*
 * Converts text typed into entry fields into numbers and dumps message bytes as text. FIVal reads
 * sign, radix prefix and digits itself into a 64-bit magnitude, reads anything malformed as 0 and
 * raises only for a well-formed number beyond 32 bits. FRVal checks the whole text against a
 * decimal grammar before from_chars converts it. Both byte dumps give an empty string for NCh at
 * or below zero and stop at MaxTextLength.
 */
#include "logging/u_numstrings.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "logging/text_format.h"
#include "model/console_error.h"
#include "model/text_limits.h"

namespace {

// Only spaces and tabs count as blanks.
size_t SkipBlanks(std::string_view S) {
  size_t I = 0;
  while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
  return I;
}

int DigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'z') return C - 'a' + 10;
  if (C >= 'A' && C <= 'Z') return C - 'A' + 10;
  // 99 exceeds every radix used, so any character that is no digit ends the parse as malformed.
  return 99;
}

}  // namespace

int32_t FIVal(std::string_view InpStr) {
  size_t I = SkipBlanks(InpStr);
  bool Negative = false;
  if (I < InpStr.size() && (InpStr[I] == '+' || InpStr[I] == '-')) {
    Negative = InpStr[I] == '-';
    ++I;
  }
  // The sign comes before the prefix: "-$1F" reads -31, while "$-1F" is malformed and reads 0.
  unsigned Radix = 10;
  const std::string_view Rest = InpStr.substr(I);
  if (Rest.starts_with("0x") || Rest.starts_with("0X")) {
    Radix = 16;
    I += 2;
  } else if (!Rest.empty()) {
    switch (Rest[0]) {
      case '$':
      case 'x':
      case 'X':
        Radix = 16;
        ++I;
        break;
      case '%':
        Radix = 2;
        ++I;
        break;
      case '&':
        Radix = 8;
        ++I;
        break;
      default:
        break;
    }
  }
  // Empty text, a lone sign or a lone prefix such as "0x" reads 0.
  if (I >= InpStr.size()) return 0;  // no digit
  uint64_t Magnitude = 0;
  for (; I < InpStr.size(); ++I) {
    const int Digit = DigitValue(InpStr[I]);
    if (Digit >= static_cast<int>(Radix)) return 0;
    // Checks before multiplying, so the magnitude never wraps past 2^64 - 1.
    if (Magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(Digit)) / Radix) return 0;
    Magnitude = Magnitude * Radix + static_cast<uint64_t>(Digit);
  }
  // The negative bound is one larger: "-2147483648" is accepted, "2147483648" raises.
  const uint64_t Limit = Negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (Magnitude > Limit)
    throw ERangeError("Range check error: \"" + Cut255(InpStr) + "\" does not fit a 32-bit integer");
  // Negated in 64 bits, so a magnitude of 2^31 becomes the int32 minimum without overflowing.
  return Negative ? static_cast<int32_t>(-static_cast<int64_t>(Magnitude)) : static_cast<int32_t>(Magnitude);
}

double FRVal(std::string_view InpStr) {
  size_t I = SkipBlanks(InpStr);
  const size_t SignPos = I;
  if (I < InpStr.size() && (InpStr[I] == '+' || InpStr[I] == '-')) ++I;
  size_t Digits = 0;
  while (I < InpStr.size() && IsDecimalDigit(InpStr[I])) ++I, ++Digits;
  if (I < InpStr.size() && InpStr[I] == '.') {
    ++I;
    while (I < InpStr.size() && IsDecimalDigit(InpStr[I])) ++I, ++Digits;
  }
  // "." or a lone sign reads 0.0; "5." and ".5" are accepted.
  if (Digits == 0) return 0.0;
  if (I < InpStr.size() && (InpStr[I] == 'e' || InpStr[I] == 'E')) {
    ++I;
    if (I < InpStr.size() && (InpStr[I] == '+' || InpStr[I] == '-')) ++I;
    size_t ExpDigits = 0;
    while (I < InpStr.size() && IsDecimalDigit(InpStr[I])) ++I, ++ExpDigits;
    if (ExpDigits == 0) return 0.0;
  }
  // Any trailing text, a blank included, reads 0.0.
  if (I != InpStr.size()) return 0.0;
  // from_chars never consults the locale; it takes no "+" of its own.
  size_t Start = SignPos;
  // Start is a valid index here, since at least one digit follows the sign position.
  if (InpStr[Start] == '+') ++Start;
  double Value = 0.0;
  const char* First = InpStr.data() + Start;
  const char* Last = InpStr.data() + InpStr.size();
  const auto [Ptr, Ec] = std::from_chars(First, Last, Value);
  // Out-of-range text such as "1e999" makes from_chars report an error, which reads 0.0.
  if (Ec != std::errc() || Ptr != Last) return 0.0;
  return Value;
}

std::string BytesView(std::string_view InpStr, int32_t NCh) {
  std::string Result;
  const size_t N = NCh <= 0 ? 0 : std::min(static_cast<size_t>(NCh), InpStr.size());
  Result.reserve(std::min(N * 5, MaxTextLength + 5));
  // Stops once MaxTextLength is reached; the resize then cuts the last entry, e.g. byte 7 would
  // write "007: ".
  for (size_t A = 0; A < N && Result.size() < MaxTextLength; ++A) {
    const unsigned Byte = static_cast<unsigned char>(InpStr[A]);
    const char Digits[5] = {static_cast<char>('0' + Byte / 100), static_cast<char>('0' + Byte / 10 % 10),
                            static_cast<char>('0' + Byte % 10), ':', ' '};
    Result.append(Digits, 5);
  }
  if (Result.size() > MaxTextLength) Result.resize(MaxTextLength);
  return Result;
}

std::string BytesViewHex(std::string_view InpStr, int32_t NCh) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Result;
  const size_t N = NCh <= 0 ? 0 : std::min(static_cast<size_t>(NCh), InpStr.size());
  Result.reserve(std::min(N * 3, MaxTextLength + 3));
  for (size_t A = 0; A < N && Result.size() < MaxTextLength; ++A) {
    const unsigned Byte = static_cast<unsigned char>(InpStr[A]);
    // The high nibble comes first: byte 10 gives "0A:".
    const char Digits[3] = {Hex[Byte >> 4], Hex[Byte & 15], ':'};
    Result.append(Digits, 3);
  }
  if (Result.size() > MaxTextLength) Result.resize(MaxTextLength);
  return Result;
}
