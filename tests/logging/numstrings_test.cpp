/*
 * Tests the text-to-number and byte-dump helpers. FIVal reads an integer after leading blanks and
 * tabs, with an optional sign and a hex ($, 0x, x), binary (%) or octal (&) prefix. Any malformed
 * text gives 0, and a number that fits 64 bits but not 32 raises ERangeError. FRVal reads a real
 * with a decimal point whatever the locale and gives 0 when the text is malformed or too large.
 * BytesView and BytesViewHex list bytes as decimal or hex, cut at 255 characters.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "logging/u_numstrings.h"
#include "model/console_error.h"

namespace {

TEST(FIVal, ConvertsTheIntegerTextOrZero) {
  // Leading blanks are skipped, but any trailing character, blank included, makes the whole text
  // malformed. Digits invalid for the prefix, such as 2 after % or 8 after &, also give 0.
  const std::pair<const char*, int32_t> Cases[] = {
      {"42", 42},
      {" 42", 42},    // leading blank skipped
      {"\t 42", 42},  // and tabs
      {"42 ", 0},     // trailing blank is not a digit
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"$1f", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"-$10", -16},
      {"%101", 5},
      {"%102", 0},  // 2 is no binary digit
      {"&17", 15},
      {"&8", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"$", 0},
      {"0x", 0},
      {"abc", 0},
      {"1e3", 0},
      {"12.0", 0},
      {"1 2", 0},
      {"0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"99999999999999999999", 0},  // beyond 64 bits: malformed
      {"$10000000000000000", 0},
  };
  for (const auto& [Text, Value] : Cases) EXPECT_EQ(FIVal(Text), Value) << '"' << Text << '"';
}

TEST(FIVal, NumbersOutsideTheIntegerRangeRaiseARangeError) {
  // These fit in 64 bits but not in a signed 32-bit value, so they raise rather than give 0.
  // "$FFFFFFFF" is 4294967295, never -1.
  for (const char* Text : {"2147483648", "-2147483649", "$FFFFFFFF", "4294967296", "9223372036854775807"})
    EXPECT_THROW(FIVal(Text), ERangeError) << Text;
}

// The infinity and not-a-number spellings, hex text and an overflowing exponent all give 0, as
// does a trailing blank or a decimal comma.
TEST(FRVal, ConvertsTheRealTextOrZero) {
  const std::pair<const char*, double> Cases[] = {
      {"0.1", 0.1},
      {"0,1", 0.0},
      {"1e3", 1000.0},
      {"", 0.0},
      {" 2.5", 2.5},
      {"2.5 ", 0.0},
      {"-3.25", -3.25},
      {"+4", 4.0},
      {"1E-2", 0.01},
      {"1e+2", 100.0},
      {"1e", 0.0},
      {".5", 0.5},
      {"5.", 5.0},
      {".", 0.0},
      {"abc", 0.0},
      {"nan", 0.0},
      {"inf", 0.0},
      {"0x10", 0.0},
      {" 3.5000000000000000E+001", 35.0},
      {"1.0000000000000000E+003", 1000.0},
      {"1e999", 0.0},
  };
  for (const auto& [Text, Value] : Cases) EXPECT_DOUBLE_EQ(FRVal(Text), Value) << '"' << Text << '"';
}

// The operator's locale may use a decimal comma; the parameter fields still read ".".
TEST(FRVal, IgnoresACommaLocale) {
  const char* Old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string Saved = Old ? Old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma locale installed";
  // Even under a comma locale, the point is the separator and a comma makes the text malformed.
  EXPECT_DOUBLE_EQ(FRVal("0.1"), 0.1);
  EXPECT_DOUBLE_EQ(FRVal("0,1"), 0.0);
  std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(BytesView, DumpsBytesInDecimalAndHex) {
  const std::string Bytes("\x01\x02\xFF", 3);
  // Each byte takes five characters in decimal (three digits and ": ") and three in hex (two
  // digits and ":"). A count of zero or below gives an empty string.
  EXPECT_EQ(BytesView(Bytes, 3), "001: 002: 255: ");
  EXPECT_EQ(BytesView(Bytes, 2), "001: 002: ");
  EXPECT_EQ(BytesViewHex(std::string("\x0A\x00\xFF", 3), 3), "0A:00:FF:");
  for (int N : {0, -1}) {
    EXPECT_EQ(BytesView(Bytes, N), "");
    EXPECT_EQ(BytesViewHex(Bytes, N), "");
  }
}

TEST(BytesView, CutsAt255Characters) {
  const std::string Report(76, '\x4B');
  // 76 bytes in hex take 228 characters, within 255. 100 bytes would take 300 in hex (85 whole
  // entries fit) or 500 in decimal (51 fit).
  EXPECT_EQ(BytesViewHex(Report, 75).size(), 225u);
  const std::string Hex = BytesViewHex(Report, 76);
  EXPECT_EQ(Hex.size(), 228u);
  const std::string Long(100, '\x01');
  EXPECT_EQ(BytesViewHex(Long, 100).size(), 255u);  // 85 bytes in full
  EXPECT_EQ(BytesViewHex(Long, 100).substr(252), "01:");
  EXPECT_EQ(BytesView(Long, 100).size(), 255u);  // 51 bytes in full
  EXPECT_EQ(BytesView(Long, 100).substr(250), "001: ");
}

TEST(BytesView, CountBeyondTheTextStopsAtItsEnd) {
  // A count beyond the end of the text stops at its last byte.
  EXPECT_EQ(BytesViewHex(std::string("\x10", 1), 5), "10:");
}

}  // namespace
