#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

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
