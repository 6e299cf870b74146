#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "logging/text_format.h"

namespace {

TEST(TextFormat, RoundsHalvesToEvenAndSpellsNonFiniteValues) {
  const struct {
    double Value;
    int Width;
    const char* Text;
  } Cases[] = {
      {2.5, 3, "  2"},    {3.5, 3, "  4"},       {-2.5, 3, " -2"},        {-0.4, 2, " 0"},
      {0.5, 1, "0"},      {1.5, 1, "2"},         {123456.0, 3, "123456"}, {NAN, 5, "  nan"},
      {-NAN, 5, "  nan"}, {INFINITY, 4, " inf"}, {-INFINITY, 4, "-inf"},  {4294967296.0, 1, "4294967296"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FormatRounded(C.Value, C.Width), C.Text) << C.Value;
  EXPECT_EQ(FormatFixed(35.0, 5, 2), "35.00");
  EXPECT_EQ(FormatFixed(0.1, 4, 2), "0.10");
  EXPECT_EQ(FormatFixed(NAN, 8, 5), "     nan");
  EXPECT_EQ(FormatFixed(-INFINITY, 8, 5), "    -inf");
}

// Fixed decimals are what the C library's "%*.*f" writes, digit for digit, whatever the value's
// size, sign (negative zero included), rounding (ties as the binary value lies) or width.
TEST(TextFormat, FixedDecimalsAreThoseOfPrintf) {
  std::vector<double> Values = {
      0.0,  -0.0,  0.125, 0.375, 2.675, 1e-7, -1e-7, 0.5, 1.5, 2.5, -2.5, 999.9999, 123456789.987654321,
      1e15, -1e19, 4.35,  35.0};
  uint64_t State = 88172645463325252u;  // a fixed sequence of bit patterns: every exponent and mantissa
  for (int K = 0; K < 20000; ++K) {
    State ^= State << 13, State ^= State >> 7, State ^= State << 17;
    const double Scale = std::ldexp(1.0, static_cast<int>(State % 90) - 30);
    Values.push_back(static_cast<double>(static_cast<int64_t>(State >> 11)) / 9007199254740992.0 * Scale);
  }
  for (const double V : Values) {
    for (const int Decimals : {0, 1, 2, 3, 5, 8}) {
      char Expected[128];
      std::snprintf(Expected, sizeof Expected, "%*.*f", 9, Decimals, V);
      ASSERT_EQ(FormatFixed(V, 9, Decimals), Expected) << V << " " << Decimals;
    }
  }
}

// The desktop may hand the program a locale with a decimal comma; the logs and fields keep ".".
TEST(TextFormat, KeepsTheDecimalPointUnderACommaLocale) {
  const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  char Probe[16];
  std::snprintf(Probe, sizeof Probe, "%.1f", 0.5);
  EXPECT_STREQ(Probe, "0,5");  // the locale really is in force
  EXPECT_EQ(Fmt("%5.2f", 35.0), "35.00");
  EXPECT_EQ(FormatFixed(0.1, 4, 2), "0.10");
  EXPECT_EQ(FormatRounded(2.5, 2), " 2");
  std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(TextFormat, FormatsTextLongerThanItsBuffer) {
  const std::string Long(1000, 'x');
  EXPECT_EQ(Fmt("%s!", Long.c_str()), Long + "!");
}

}  // namespace
