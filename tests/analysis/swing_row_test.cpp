/*
 * Tests the swing row text format end to end. FormatSwingRow writes a row as one line of twelve
 * comma-separated columns with a local time and fixed decimals. ParseSwingRow reads such a line
 * back, or refuses it with a reason and leaves the row untouched. ReadSwingRowFile reads a whole
 * file, keeping good rows, listing bad lines by number and reporting file-level problems. Bad
 * lines are made by splicing text into fixed character positions of ExampleRow's line, so those
 * positions depend on its time column keeping its length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "analysis/swing_row_reader.h"
#include "logging/swing_row.h"
#include "support/temp_dir.h"

namespace {

// Every column is filled, with figures past their printed precision so each column's rounding
// shows: the angle to three decimals, the semi-axes and amplitude to two, the period to six.
TSwingRow ExampleRow() {
  TSwingRow R;
  R.RealTimeMs = 1797460201234;  // 2026-12-16 22:30:01.234 UTC
  // The time is written as local time with this offset: 60 minutes gives +01:00.
  R.UtcOffsetMinutes = 60;
  R.AngleDeg = 123.4564;
  R.SemiMajorMm = 229.876;
  R.SemiMinorMm = -0.4349;
  R.PeriodS = 4.0123456;
  R.AmplitudeMm = 230.126;
  R.AmplitudeSource = TAmplitudeSource::Rim;
  R.TemperatureC = 21.5;
  R.HumidityPct = 45.25;
  R.PressureHPa = 1013.2;
  R.SyncDetector = TSyncDetector::CenterMag;
  R.Settling = false;
  return R;
}

TEST(SwingRow, FormatsEveryColumn) {
  EXPECT_EQ(FormatSwingRow(ExampleRow()),
            "2026-12-16T23:30:01.234+01:00,123.456,229.88,-0.43,4.012346,230.13,rim,21.50,45.25,1013.20,center_mag,0");
  // Unknown figures stay empty; a settling swing from the sensors, the local day before UTC's.
  TSwingRow R;
  R.RealTimeMs = 1709177400005;  // 2024-02-29 03:30:00.005 UTC
  R.UtcOffsetMinutes = -210;
  // 0.0004 rounds to 0.000 at the angle's three decimals.
  R.AngleDeg = 0.0004;
  R.SemiMajorMm = 100;
  R.SemiMinorMm = 0;
  R.PeriodS = 3.9;
  R.SyncDetector = TSyncDetector::Resonance;
  R.Settling = true;
  // Amplitude, its source, temperature, humidity and pressure stay at their defaults and come out
  // as empty columns.
  EXPECT_EQ(FormatSwingRow(R), "2024-02-29T00:00:00.005-03:30,0.000,100.00,0.00,3.900000,,,,,,resonance,1");
  // A clock gone wild: no time, which the reader refuses, rather than a year of six digits.
  R.RealTimeMs = INT64_MAX;
  // These nine characters are the empty time column, the angle and the start of the 100.00 major
  // axis.
  EXPECT_EQ(FormatSwingRow(R).substr(0, 9), ",0.000,10");
  R.RealTimeMs = 0;
  // An offset of INT32_MIN minutes likewise leaves the time column empty.
  R.UtcOffsetMinutes = INT32_MIN;
  EXPECT_EQ(FormatSwingRow(R)[0], ',');
  std::string Header = SwingRowHeader;
  // Eleven commas make the twelve columns the reader's field-count reasons name.
  EXPECT_EQ(std::count(Header.begin(), Header.end(), ','), 11);
}

TEST(SwingRow, TextsOfTheSourcesAndDetectors) {
  // None has no text, which is the empty source column of an unknown amplitude.
  EXPECT_STREQ(AmplitudeSourceText(TAmplitudeSource::None), "");
  EXPECT_STREQ(AmplitudeSourceText(TAmplitudeSource::Rim), "rim");
  EXPECT_STREQ(AmplitudeSourceText(TAmplitudeSource::Sensors), "sensors");
  EXPECT_STREQ(SyncDetectorText(TSyncDetector::Charron), "charron");
  EXPECT_STREQ(SyncDetectorText(TSyncDetector::CenterMag), "center_mag");
  EXPECT_STREQ(SyncDetectorText(TSyncDetector::CenterCap), "center_cap");
  EXPECT_STREQ(SyncDetectorText(TSyncDetector::Resonance), "resonance");
}

// The desktop may hand the console a locale with a decimal comma; the rows keep ".".
TEST(SwingRow, DecimalPointWhateverTheLocale) {
  // setlocale's returned text may be overwritten by the next call, so it is copied before the
  // locale is switched.
  const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::string Line = FormatSwingRow(ExampleRow());
  // The locale is restored before any check, so a failure cannot leave later tests with a decimal
  // comma.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  // Offset 30 is just past the 29-character time and its comma, so this spans the angle, the major
  // axis and the minor's sign; a decimal comma would shift and split them.
  EXPECT_EQ(Line.substr(30, 16), "123.456,229.88,-");
}

// Every row read back gives the figures to the precision written.
TEST(SwingRow, RoundTripsThroughFormatAndParse) {
  struct TCase {
    int64_t TimeMs;
    int32_t Offset;
    double Angle, Major, Minor, Period, Amplitude;
    TAmplitudeSource Source;
    TSyncDetector Detector;
    bool Settling;
  };
  // NaN is an unknown figure, written as an empty column and read back as NaN.
  const double Nan = std::nan("");
  // 179.9996 prints as 180.000 and 4.0000004 as 4.000000, so rounding at each column's precision
  // is tested; the last case has a negative time.
  const TCase Cases[] = {
      {1797460201234, 60, 179.9996, 230, 0.004, 4.0000004, 169.994, TAmplitudeSource::Sensors, TSyncDetector::CenterCap,
       true},
      {0, 0, 0, 0, -12.345, 2, Nan, TAmplitudeSource::None, TSyncDetector::Charron, false},
      {951782400000, 840, 90, 1.5, 1.5, 1e-6, 0, TAmplitudeSource::Rim, TSyncDetector::Resonance, false},
      {1711846799999, 120, Nan, Nan, Nan, Nan, Nan, TAmplitudeSource::None, TSyncDetector::CenterMag, false},
      {-86400001, -720, 45, 200, -0.005, 4, 230, TAmplitudeSource::Rim, TSyncDetector::CenterMag, true},
  };
  for (const TCase& C : Cases) {
    TSwingRow In;
    In.RealTimeMs = C.TimeMs;
    In.UtcOffsetMinutes = C.Offset;
    In.AngleDeg = C.Angle;
    In.SemiMajorMm = C.Major;
    In.SemiMinorMm = C.Minor;
    In.PeriodS = C.Period;
    In.AmplitudeMm = C.Amplitude;
    In.AmplitudeSource = C.Source;
    // -3.25 has two decimals and is exact in binary, so it must come back equal, not merely close.
    In.TemperatureC = -3.25;
    In.SyncDetector = C.Detector;
    In.Settling = C.Settling;
    const std::string Line = FormatSwingRow(In);
    SCOPED_TRACE(Line);
    TSwingRow Out;
    std::string Reason;
    ASSERT_TRUE(ParseSwingRow(Line, Out, Reason)) << Reason;
    EXPECT_EQ(Out.RealTimeMs, In.RealTimeMs);
    EXPECT_EQ(Out.UtcOffsetMinutes, In.UtcOffsetMinutes);
    // Half a printed step is the most rounding can lose; the 1e-9 margin covers binary values such
    // as -0.005 that sit a hair beyond an exact half.
    const auto Same = [](double A, double B, double Step) {
      return std::isnan(A) ? std::isnan(B) : std::fabs(A - B) <= Step / 2 * (1 + 1e-9);
    };
    EXPECT_PRED3(Same, In.AngleDeg, Out.AngleDeg, 0.001);
    EXPECT_PRED3(Same, In.SemiMajorMm, Out.SemiMajorMm, 0.01);
    EXPECT_PRED3(Same, In.SemiMinorMm, Out.SemiMinorMm, 0.01);
    EXPECT_PRED3(Same, In.PeriodS, Out.PeriodS, 1e-6);
    EXPECT_PRED3(Same, In.AmplitudeMm, Out.AmplitudeMm, 0.01);
    EXPECT_EQ(Out.TemperatureC, -3.25);
    // Humidity is never set, so its empty column must read back as NaN.
    EXPECT_TRUE(std::isnan(Out.HumidityPct));
    EXPECT_EQ(Out.AmplitudeSource, In.AmplitudeSource);
    EXPECT_EQ(Out.SyncDetector, In.SyncDetector);
    EXPECT_EQ(Out.Settling, In.Settling);
    // Written again, the same line.
    EXPECT_EQ(FormatSwingRow(Out), Line);
  }
}

TEST(SwingRow, BadRowsSayWhy) {
  const std::string Good = FormatSwingRow(ExampleRow());
  struct TCase {
    std::string Line;
    std::string Reason;
  };
  // Good.substr(0, 30) + X + Good.substr(37) puts X in place of 123.456, the angle column. Fields
  // are counted first, so a comma inside a figure reports 13 fields rather than a bad angle. Times
  // need the T, a numeric offset rather than Z, a day that exists and an hour below 24.
  const TCase Cases[] = {
      {"", "1 fields, 12 expected"},
      {Good + ",", "13 fields, 12 expected"},
      {Good.substr(0, Good.rfind(',')), "11 fields, 12 expected"},
      {"2026-12-16 23:30:01.234+01:00" + Good.substr(29), "bad time \"2026-12-16 23:30:01.234+01:00\""},
      {"2026-02-29T23:30:01.234+01:00" + Good.substr(29), "bad time \"2026-02-29T23:30:01.234+01:00\""},
      {"2026-12-16T24:30:01.234+01:00" + Good.substr(29), "bad time \"2026-12-16T24:30:01.234+01:00\""},
      {"2026-12-16T23:30:01.234Z" + Good.substr(29), "bad time \"2026-12-16T23:30:01.234Z\""},
      {Good.substr(0, 30) + "12x.4" + Good.substr(37), "bad angle_deg \"12x.4\""},
      {Good.substr(0, 30) + "1,5" + Good.substr(37), "13 fields, 12 expected"},
      {Good.substr(0, 30) + "nan" + Good.substr(37), "bad angle_deg \"nan\""},
      {Good.substr(0, 30) + "1e3" + Good.substr(37), "bad angle_deg \"1e3\""},
      {Good.substr(0, 30) + " 1.0" + Good.substr(37), "bad angle_deg \" 1.0\""},
      {Good.substr(0, Good.find(",rim,")) + ",laser," + Good.substr(Good.find(",rim,") + 5),
       "bad amplitude_source \"laser\""},
      {Good.substr(0, Good.find("center_mag")) + "CENTER_MAG,0", "bad sync_detector \"CENTER_MAG\""},
      {Good.substr(0, Good.size() - 1) + "2", "bad settling \"2\""},
      {Good.substr(0, Good.size() - 1), "bad settling \"\""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    // The row starts with a known angle so each refusal can be seen to write nothing into it, even
    // where the angle column itself was good.
    TSwingRow Row = ExampleRow();
    Row.AngleDeg = 7;
    std::string Reason;
    EXPECT_FALSE(ParseSwingRow(C.Line, Row, Reason));
    EXPECT_EQ(Reason, C.Reason);
    EXPECT_EQ(Row.AngleDeg, 7);  // untouched
  }
  TSwingRow Row;
  std::string Reason;
  // A line ending in a carriage return, as from a CRLF file, still reads.
  EXPECT_TRUE(ParseSwingRow(Good + "\r", Row, Reason)) << Reason;
}

// A figure reads to the very double from_chars gives for its text (a leading "+" allowed), or
// is refused as from_chars refuses it: the short figures the console writes and every other form.
TEST(SwingRow, FiguresReadAsFromCharsReadsThem) {
  const std::string Good = FormatSwingRow(ExampleRow());
  std::vector<std::string> Texts = {"0",
                                    "-0",
                                    "-0.000",
                                    "007.50",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "+1.5",
                                    "+-1.5",
                                    "-+1.5",
                                    "--1",
                                    "1..2",
                                    "1.2.3",
                                    "-",
                                    ".",
                                    "123456789012345",
                                    "1234567890123456",
                                    "0.123456789012345",
                                    "0.1234567890123456",
                                    "99999999999999999999.5",
                                    "0.30000000000000004",
                                    "1e5",
                                    "0x1p3",
                                    "inf",
                                    "-nan",
                                    "12 "};
  // Random figures get 0 to 8 decimals and are scaled down by up to 10^6; the moduli 9 and 7 cycle
  // independently, so the 2000 texts cover all 63 pairs.
  std::mt19937_64 Random(7);
  std::uniform_real_distribution<double> Magnitude(-1e7, 1e7);
  for (int K = 0; K < 2000; ++K) {
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.*f", K % 9, Magnitude(Random) / std::pow(10.0, K % 7));
    Texts.push_back(Text);
  }
  for (const std::string& Text : Texts) {
    SCOPED_TRACE(Text);
    // from_chars takes no leading '+' while the reader does, so one '+' is skipped to get the
    // expected value.
    const char* First = Text.data() + (Text[0] == '+' ? 1 : 0);
    const char* const End = Text.data() + Text.size();
    double Expected = 0;
    // The fixed format makes from_chars stop before an exponent or hex digits, so 1e5 and 0x1p3
    // leave text behind and are invalid.
    const auto Result = std::from_chars(First, End, Expected, std::chars_format::fixed);
    // Infinity and NaN parse but are not finite, so inf and -nan must be refused too.
    const bool Valid = Result.ec == std::errc() && Result.ptr == End && std::isfinite(Expected);
    TSwingRow Row;
    std::string Reason;
    const bool Read = ParseSwingRow(Good.substr(0, 30) + Text + Good.substr(37), Row, Reason);
    ASSERT_EQ(Read, Valid) << Reason;
    if (Valid) {
      // Bits are compared rather than values, so -0 must read as -0, and a result one unit off in
      // the last place fails.
      EXPECT_EQ(std::memcmp(&Row.AngleDeg, &Expected, sizeof Expected), 0) << Row.AngleDeg << " " << Expected;
    }
  }
}

// The file is read in blocks: rows across a block's end and a line longer than a block are read
// as any other, with their line numbers.
TEST(SwingRow, ReadsAFileLargerThanItsBlocks) {
  TTempDir Dir;
  const std::string Name = Dir.Str() + "large" + SwingRowExtension;
  // 3 MiB of one letter is a single field and so a bad line; being longer than a block, it spans
  // several.
  const std::string LongLine(3 << 20, 'x');
  constexpr int Rows = 40000;  // about 4 MB
  {
    std::ofstream Out(Name, std::ios::binary);
    Out << SwingRowHeader << "\n";
    TSwingRow R = ExampleRow();
    for (int K = 0; K < Rows; ++K) {
      if (K == Rows / 4) Out << LongLine << "\n";
      R.RealTimeMs += 4000;
      // The last row has no newline and still counts, so Lines is the header, the long line and
      // every row: Rows + 2.
      Out << FormatSwingRow(R) << (K + 1 < Rows ? "\n" : "");
    }
  }
  const TSwingRowFile F = ReadSwingRowFile(Name);
  EXPECT_EQ(F.Problem, "");
  EXPECT_EQ(F.Lines, Rows + 2u);
  ASSERT_EQ(F.Rows.size(), static_cast<size_t>(Rows));
  // Steps of exactly 4000 ms show that no row was lost or doubled where blocks meet.
  for (size_t K = 1; K < F.Rows.size(); ++K) ASSERT_EQ(F.Rows[K].RealTimeMs - F.Rows[K - 1].RealTimeMs, 4000) << K;
  EXPECT_EQ(F.Rows.back().RealTimeMs, ExampleRow().RealTimeMs + 4000LL * Rows);
  ASSERT_EQ(F.BadLines.size(), 1u);
  EXPECT_EQ(F.BadLines[0].Line, Rows / 4 + 2u);
  EXPECT_EQ(F.BadLines[0].Reason, "1 fields, 12 expected");
}

TEST(SwingRow, ReadsAWholeFile) {
  TTempDir Dir;
  const std::string Name = Dir.Str() + "26-12-16_2330" + SwingRowExtension;
  {
    std::ofstream Out(Name, std::ios::binary);
    TSwingRow R = ExampleRow();
    Out << SwingRowHeader << "\n" << FormatSwingRow(R) << "\n";
    Out << "garbage\n";
    R.RealTimeMs += 4000;
    R.Settling = true;
    // A repeated header line, here with CRLF, is skipped rather than listed as bad.
    Out << SwingRowHeader << "\r\n" << FormatSwingRow(R) << "\r\n";
    R.RealTimeMs += 4000;
    Out << FormatSwingRow(R).substr(0, 40);  // cut off by a power failure
  }
  const TSwingRowFile F = ReadSwingRowFile(Name);
  EXPECT_EQ(F.Problem, "");
  // Six lines: header, row, garbage, header, row, and the cut row without its newline.
  EXPECT_EQ(F.Lines, 6u);
  ASSERT_EQ(F.Rows.size(), 2u);
  EXPECT_FALSE(F.Rows[0].Settling);
  EXPECT_TRUE(F.Rows[1].Settling);
  EXPECT_EQ(F.Rows[1].RealTimeMs - F.Rows[0].RealTimeMs, 4000);
  ASSERT_EQ(F.BadLines.size(), 2u);
  EXPECT_EQ(F.BadLines[0].Line, 3u);
  EXPECT_EQ(F.BadLines[0].Reason, "1 fields, 12 expected");
  EXPECT_EQ(F.BadLines[1].Line, 6u);

  struct TCase {
    std::string Content;
    std::string Problem;
  };
  // An empty file, a file that starts with a row instead of the header, and one whose first line
  // is no header all fail as a whole, with a Problem rather than bad lines.
  for (const TCase& C : {TCase{"", "empty file"}, TCase{FormatSwingRow(ExampleRow()) + "\n", "not a swing row file"},
                         TCase{"26-12-16_23:30:01~234 ,1,2,3\n", "not a swing row file"}}) {
    // The temporary stream is closed, and its text written, at the end of this statement, before
    // the file is read; each case truncates the one before.
    std::ofstream(Dir.Str() + "other.csv", std::ios::binary) << C.Content;
    EXPECT_EQ(ReadSwingRowFile(Dir.Str() + "other.csv").Problem, C.Problem);
  }
  // A file that does not exist gives cannot open, not empty file.
  EXPECT_EQ(ReadSwingRowFile(Dir.Str() + "missing.csv").Problem, "cannot open");
}

}  // namespace
