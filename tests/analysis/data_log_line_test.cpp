/*
 * Tests ParseDataLogLine against lines the way the console writes them. The first test checks a
 * full record, whose stamp and 27 values must land in column order. Other tests cover variants
 * with a high status bit, non-finite axes and a screenshot mark, and whole numbers of any length
 * and sign. The last checks markers, headers and malformed lines, whose reasons are matched by
 * substring. Each test reuses one TDataLogLine across its parses, so a case also shows that a
 * parse does not keep the previous case's kind.
 */
#include "analysis/data_log_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Head, N times "x", Tail: built in place (GCC 12's array-bounds check misfires on the
// temporaries of std::string(N, 'x') + "...").
std::string Xs(std::string_view Head, size_t N, std::string_view Tail) {
  std::string S(Head);
  S.append(N, 'x');
  S.append(Tail);
  return S;
}

// A record as the console writes it (the example of the data log's description).
const std::string Example =
    "25-11-02_14:05:09~123 ,     305, 1203, 2406,  310,  412, 21034, 20987, 2048, 3100, 42010, 41980, 2050,  812,  805,"
    "  9012,  9050, 32010,    12,   231,    47,   153,   -88,    12,   -95, 215,  48, 10132, ";

TEST(DataLogLine, ARecordReadsAllItsValuesInTheColumnHeadersOrder) {
  TDataLogLine L;
  ParseDataLogLine(Example, L);
  ASSERT_EQ(L.Kind, TDataLogLineKind::Record) << L.Reason;
  // The two-digit year 25 reads as 2025, and the digits after the tilde read as milliseconds.
  EXPECT_EQ(L.Record.Time, *LogTimeOf(2025, 11, 2, 14, 5, 9, 123));
  // The status column reads as hexadecimal, so its text 305 is 0x305 = 773. Every other column is
  // decimal.
  const double Expected[DataLogFieldCount] = {0x305, 1203,  2406, 310, 412, 21034, 20987, 2048,  3100,
                                              42010, 41980, 2050, 812, 805, 9012,  9050,  32010, 12,
                                              231,   47,    153,  -88, 12,  -95,   215,   48,    10132};
  // A mismatch names its column, since DataLogColumnNames is indexed like Value.
  for (int K = 0; K < DataLogFieldCount; ++K) EXPECT_EQ(L.Record.Value[K], Expected[K]) << DataLogColumnNames()[K];
  EXPECT_FALSE(L.Record.ScreenShot);
  EXPECT_EQ(DataLogColumnNames()[ColWC_C], "WC_C");  // the header's padding is trimmed
  EXPECT_EQ(DataLogColumnNames()[ColBaro], "Baro");
}

TEST(DataLogLine, RecordVariantsTheConsoleWrites) {
  TDataLogLine L;
  // Status with bit 31, not-a-number axes, a negative temperature, the screenshot mark, CRLF.
  std::string Line = Example;
  // Each replacement keeps the width of the text it replaces, so the other columns do not move.
  Line.replace(Line.find("     305"), 8, "80000305");
  Line.replace(Line.find("    12,   231"), 13, "   nan,  -inf");
  Line.replace(Line.find(" 215,"), 5, " -55,");
  // The screenshot mark is one more comma-ended token after the 27 values. The CRLF line's
  // carriage return must not make the line bad.
  ParseDataLogLine(Line + "ScreenShot,\r", L);
  ASSERT_EQ(L.Kind, TDataLogLineKind::Record) << L.Reason;
  // 0x80000305 is bit 31 (2147483648) plus 0x305 (773). As a double it stays positive instead of
  // becoming a negative 32-bit value.
  EXPECT_EQ(L.Record.Value[ColStatus], 2147484421.0);
  EXPECT_TRUE(std::isnan(L.Record.Value[ColMinor]));
  // The "-inf" token reads as negative infinity and "nan" as NaN; neither makes the line bad.
  EXPECT_EQ(L.Record.Value[ColMajor], -INFINITY);
  EXPECT_EQ(L.Record.Value[ColTemp], -55);
  EXPECT_TRUE(L.Record.ScreenShot);
}

// The values the console writes are whole numbers; each reads to its own double, whatever its
// length and sign, and anything else is told as before.
TEST(DataLogLine, WholeValuesOfEveryLength) {
  // When Number is false, the token must make the whole line Bad, and Value is not used.
  struct TCase {
    std::string Token;
    bool Number;
    double Value;
  } Cases[] = {
      {"0", true, 0.0},
      {"-0", true, 0.0},
      {"-88", true, -88},
      {"000123", true, 123},
      {"123456789012345678", true, 123456789012345678.0},
      {"-123456789012345678", true, -123456789012345678.0},
      {"1234567890123456789", true, 1234567890123456789.0},
      {"99999999999999999999", true, 1e20},
      {"-", false, 0},
      {"--5", false, 0},
      {"5-", false, 0},
      {"+5", false, 0},
      {"0x10", false, 0},
      {"1 2", false, 0},
  };
  TDataLogLine L;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Token);
    // Each token replaces the second value, 1203, together with its space and comma. The line
    // keeps 27 values, and only AHHC_C changes. Tokens past 2^53 or past 64-bit integers, such as
    // 99999999999999999999, still read as the nearest double, 1e20.
    ParseDataLogLine(std::string(Example).replace(Example.find(" 1203,"), 6, " " + C.Token + ","), L);
    ASSERT_EQ(L.Kind, C.Number ? TDataLogLineKind::Record : TDataLogLineKind::Bad) << L.Reason;
    if (C.Number) {
      EXPECT_EQ(L.Record.Value[ColAHHC_C], C.Value);
      // EXPECT_EQ alone passes for -0.0 == 0.0; the sign check tells them apart.
      EXPECT_EQ(std::signbit(L.Record.Value[ColAHHC_C]), std::signbit(C.Value));  // "-0" is 0
      EXPECT_EQ(L.Record.Value[ColAPC_C], 2406);                                  // the next value where it was
    } else {
      // Values are counted from 1 with Status first, so AHHC_C is value 2.
      EXPECT_NE(L.Reason.find("value 2 (AHHC_C) is not a number"), std::string::npos) << L.Reason;
    }
  }
}

TEST(DataLogLine, MarkersHeadersAndBadLines) {
  struct TCase {
    std::string Line;
    TDataLogLineKind Kind;
    std::string TextOrReason;  // a marker's text, or a part of a bad line's reason
  } Cases[] = {
      {"26-01-01_00:00:00~  0** Talk On", TDataLogLineKind::Marker, "Talk On"},
      {"26-01-01_00:00:00~  0** Center Pass Cap Missed", TDataLogLineKind::Marker, "Center Pass Cap Missed"},
      {"26-01-01_00:00:00~  0**", TDataLogLineKind::Marker, ""},
      {"26-01-01_00:00:00~  0**Precessa v 2025-11-02", TDataLogLineKind::Header, ""},
      {"26-01-01_00:00:00~  0**,Status,AHHC_C,APC_C,", TDataLogLineKind::ColumnHeader, ""},
      {"", TDataLogLineKind::Bad, "empty line"},
      {"hello world, this is not a log", TDataLogLineKind::Bad, "no time stamp"},
      {"26-01-01_00:00:00~  0 hello", TDataLogLineKind::Bad, "neither a record nor a marker"},
      {Example.substr(0, 60), TDataLogLineKind::Bad, "record cut short after 5 of 27 values"},
      {Example.substr(0, Example.size() - 3), TDataLogLineKind::Bad, "record cut short after 26 of 27 values"},
      {Example + "17, ", TDataLogLineKind::Bad, "more than 27 values"},
      {std::string(Example).replace(Example.find(" 1203,"), 6, " 12x3,"), TDataLogLineKind::Bad,
       "value 2 (AHHC_C) is not a number: \"12x3\""},
      {std::string(Example).replace(Example.find(" 1203,"), 6, " 1.25,"), TDataLogLineKind::Bad, "not a number"},
      {std::string(Example).replace(Example.find("     305"), 8, "1FFFFFFFF"), TDataLogLineKind::Bad,
       "(Status) is not a number"},
      // A long token is quoted cut short, before a character rather than inside one.
      {std::string(Example).replace(Example.find(" 1203,"), 6, Xs("", 50, ",")), TDataLogLineKind::Bad,
       Xs("is not a number: \"", 40, "…\"")},
      {std::string(Example).replace(Example.find(" 1203,"), 6, Xs("", 39, "°°°,")), TDataLogLineKind::Bad,
       Xs("is not a number: \"", 39, "…\"")},
      {std::string(Example).replace(Example.find(" 1203,"), 6, Xs("", 40, ",")), TDataLogLineKind::Bad,
       Xs("is not a number: \"", 40, "\"")},
  };
  // In these cases, text after "** " is a marker, text directly after ** is a header, and a comma
  // after ** is the column header. A value is complete only with its comma: the first 60
  // characters end inside the sixth value, so 5 of 27 were read.
  TDataLogLine L;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    ParseDataLogLine(C.Line, L);
    EXPECT_EQ(L.Kind, C.Kind);
    if (C.Kind == TDataLogLineKind::Marker) {
      EXPECT_EQ(L.Text, C.TextOrReason);
    }
    // The quoted token holds at most 40 bytes. 50 x's show as 40 and an ellipsis, exactly 40 show
    // whole, and 39 x's before a two-byte degree sign stop at 39.
    if (C.Kind == TDataLogLineKind::Bad) {
      EXPECT_NE(L.Reason.find(C.TextOrReason), std::string::npos) << L.Reason;
    }
  }
}

}  // namespace
