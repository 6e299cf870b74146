/*
 * Tests the parameter-file helpers. FormatFileReal writes a double in exponent form: a blank or
 * minus sign, seventeen significant digits and a signed three-digit exponent. ParseFileReal reads
 * such text back exactly and also takes plain decimal notation; other text is reported as not a
 * number, and an overflow as not fitting. ParseFileInteger reads signed decimal integers with
 * blanks on either side and clamps larger magnitudes. ReplaceFileAtomically swaps in a whole new
 * file and leaves no extra entry when it fails.
 */
#include "logging/parameter_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/console_error.h"
#include "support/temp_dir.h"

namespace {

TEST(ParameterFileReal, ExponentFormWithSeventeenDigitsAndThreeExponentDigits) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {35.0, " 3.5000000000000000E+001"},
      {1000.0, " 1.0000000000000000E+003"},
      {0.1, " 1.0000000000000001E-001"},
      {0.5, " 5.0000000000000000E-001"},
      {0.0, " 0.0000000000000000E+000"},
      {-12.5, "-1.2500000000000000E+001"},
      {123456789.0, " 1.2345678900000000E+008"},
      {1e-300, " 1.0000000000000000E-300"},
      {1.7976931348623157e308, " 1.7976931348623157E+308"},
      {5e-324, " 4.9406564584124654E-324"},
      {std::numeric_limits<double>::infinity(), " Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), " Nan"},
  };
  for (const auto& C : Cases) {
    // 0.1 prints as 1.0000000000000001E-001 because seventeen digits show its binary rounding.
    // 5e-324, the smallest subnormal, prints as 4.9406564584124654E-324. Infinities and NaN print
    // as Inf and Nan, with a blank or sign.
    EXPECT_EQ(FormatFileReal(C.Value), C.Text);
    double Back = 0.0;
    // Every formatted text, Inf and Nan included, must parse back as Ok.
    ASSERT_EQ(ParseFileReal(C.Text, Back), TRealLine::Ok) << C.Text;
    // NaN never compares equal, so it is checked with isnan.
    if (std::isnan(C.Value))
      EXPECT_TRUE(std::isnan(Back));
    else
      EXPECT_EQ(Back, C.Value) << C.Text;  // every double comes back exactly
  }
}

TEST(ParameterFileReal, ReadsAnyDecimalNotation) {
  const struct {
    const char* Text;
    TRealLine Result;
    double Value;
  } Cases[] = {
      {"35", TRealLine::Ok, 35.0},       {"  -3.5 ", TRealLine::Ok, -3.5},   {"+1.5e2", TRealLine::Ok, 150.0},
      {".5", TRealLine::Ok, 0.5},        {"1E-3", TRealLine::Ok, 0.001},     {"\t7\t", TRealLine::Ok, 7.0},
      {"", TRealLine::NotANumber, 0},    {"-", TRealLine::NotANumber, 0},    {"3,5", TRealLine::NotANumber, 0},
      {"1e", TRealLine::NotANumber, 0},  {"0x10", TRealLine::NotANumber, 0}, {"infinity", TRealLine::NotANumber, 0},
      {"abc", TRealLine::NotANumber, 0}, {"1 2", TRealLine::NotANumber, 0},  {"1e999", TRealLine::DoesNotFit, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("\"") + C.Text + "\"");
    // The -99 preset shows whether a failed parse still wrote the value; the value is only checked
    // on Ok.
    double Value = -99.0;
    // "infinity" and "0x10" are not numbers here. "1e999" is well formed but overflows, so it does
    // not fit.
    EXPECT_EQ(ParseFileReal(C.Text, Value), C.Result);
    if (C.Result == TRealLine::Ok) {
      EXPECT_EQ(Value, C.Value);
    }
  }
}

// Unlike FIVal, trailing blanks are accepted and no radix prefix is. Magnitudes beyond 64 bits
// clamp to the largest value, with its sign, so the negative case gives minus the maximum.
TEST(ParameterFileInteger, DecimalWithOptionalSignAndBlanks) {
  const struct {
    const char* Text;
    bool Ok;
    int64_t Value;
  } Cases[] = {
      {"0", true, 0},
      {"  650", true, 650},
      {"40 ", true, 40},
      {"-1", true, -1},
      {"+7", true, 7},
      {"2147483648", true, 2147483648},
      {"99999999999999999999999", true, std::numeric_limits<int64_t>::max()},
      {"-99999999999999999999999", true, -std::numeric_limits<int64_t>::max()},
      {"", false, 0},
      {"-", false, 0},
      {"4 2", false, 0},
      {"0x1F", false, 0},
      {"$1F", false, 0},
      {"1.0", false, 0},
      {"TRUE", false, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("\"") + C.Text + "\"");
    int64_t Value = -99;
    EXPECT_EQ(ParseFileInteger(C.Text, Value), C.Ok);
    if (C.Ok) {
      EXPECT_EQ(Value, C.Value);
    }
  }
}

TEST(ParameterFileReplace, ReplacesTheWholeFileAndCleansUpOnFailure) {
  TTempDir Dir;
  const std::string Name = Dir.Str() + "Parameters.txt";
  ReplaceFileAtomically(Name, "first\n");
  EXPECT_EQ(ReadFile(Name), "first\n");
  ReplaceFileAtomically(Name, "second\n");
  EXPECT_EQ(ReadFile(Name), "second\n");
  // When the directory is missing, the replacement throws.
  EXPECT_THROW(ReplaceFileAtomically(Dir.Str() + "no/such/dir/Parameters.txt", "x"), EInOutError);
  int Entries = 0;
  for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Dir.Path())) ++Entries;
  // Only Parameters.txt remains, so neither the replacements nor the failed call left another file
  // behind.
  EXPECT_EQ(Entries, 1);
}

}  // namespace
