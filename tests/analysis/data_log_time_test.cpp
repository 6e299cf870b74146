/*
 * Checks how the log's times are read and written. ParseLogStamp takes the fixed stamp form, with
 * two-digit years in the 2000s and the milliseconds right-aligned in blanks. ParseTimeArgument
 * takes that form cut to the minute, or ISO 8601 without a zone. FormatIsoTime writes ISO with
 * three fraction digits. Every expected time comes from At, so each parse is compared with
 * LogTimeOf on the same calendar fields, and every rejected text must give std::nullopt.
 */
#include "analysis/data_log_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Dereferences LogTimeOf's result without a check, so each call here passes a real calendar date.
TLogTimeMs At(int Y, int Mo, int D, int H = 0, int Mi = 0, int S = 0, int Ms = 0) {
  return *LogTimeOf(Y, Mo, D, H, Mi, S, Ms);
}

TEST(DataLogTime, StampsReadAsLocalCalendarTime) {
  struct TCase {
    const char* Stamp;
    std::optional<TLogTimeMs> Time;
  } Cases[] = {
      {"25-11-02_14:05:09~123", At(2025, 11, 2, 14, 5, 9, 123)},
      {"25-11-02_09:05:03~  7", At(2025, 11, 2, 9, 5, 3, 7)},  // milliseconds padded with blanks
      {"25-11-02_09:05:03~ 45", At(2025, 11, 2, 9, 5, 3, 45)},
      {"00-01-01_00:00:00~  0", At(2000, 1, 1)},
      {"28-02-29_23:59:59~999", At(2028, 2, 29, 23, 59, 59, 999)},  // a leap day
      {"26-02-29_12:00:00~  0", std::nullopt},                      // no such day
      {"26-13-01_12:00:00~  0", std::nullopt},
      {"26-01-01_24:00:00~  0", std::nullopt},
      {"26-01-01_12:00:00~   ", std::nullopt},  // no millisecond digit
      {"26-01-01_12:00:00~0 1", std::nullopt},  // a blank after a digit
      {"26-01-01 12:00:00~  0", std::nullopt},
      {"26-01-01_12:00:0", std::nullopt},  // cut short
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Stamp);
    // The trace names the stamp, so a failure tells which case broke.
    EXPECT_EQ(ParseLogStamp(C.Stamp), C.Time);
  }
}

// The fraction is read as part of a second: ".25" gives 250 ms, and ".123456" keeps only 123.
TEST(DataLogTime, CommandLineTimesInTheLogsFormOrIso8601) {
  struct TCase {
    const char* Text;
    std::optional<TLogTimeMs> Time;
  } Cases[] = {
      {"26-01-31_18:05", At(2026, 1, 31, 18, 5)},
      {"2026-01-31", At(2026, 1, 31)},
      {"2026-01-31T18:05", At(2026, 1, 31, 18, 5)},
      {"2026-01-31 18:05:07", At(2026, 1, 31, 18, 5, 7)},
      {"2026-01-31T18:05:07.25", At(2026, 1, 31, 18, 5, 7, 250)},
      {"2026-01-31T18:05:07.123456", At(2026, 1, 31, 18, 5, 7, 123)},
      {"2026-01-31T18:05Z", std::nullopt},  // the logs have no zone
      {"2026-01-31T18:05:07+01:00", std::nullopt},
      {"26-01-31_1805", std::nullopt},
      {"2026-02-30", std::nullopt},
      {"2026-01-31T18", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ParseTimeArgument(C.Text), C.Time);
  }
}

TEST(DataLogTime, Iso8601WithMillisecondsAcrossDaysMonthsAndYears) {
  struct TCase {
    TLogTimeMs Time;
    const char* Iso;
  } Cases[] = {
      {At(2026, 1, 1, 0, 0, 0, 7), "2026-01-01T00:00:00.007"},
      {At(2025, 12, 31, 23, 59, 59, 999), "2025-12-31T23:59:59.999"},
      {At(2028, 2, 29, 12, 30, 0, 0), "2028-02-29T12:30:00.000"},
      {At(2000, 3, 1), "2000-03-01T00:00:00.000"},
      {At(1969, 12, 31, 23, 0, 0, 0), "1969-12-31T23:00:00.000"},  // before 1970 too
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(FormatIsoTime(C.Time), C.Iso);
    // The text FormatIsoTime writes must parse back to the same millisecond.
    EXPECT_EQ(ParseTimeArgument(C.Iso), C.Time);
  }
  // Midnight follows the last millisecond of the day before.
  EXPECT_EQ(At(2026, 1, 1) - At(2025, 12, 31, 23, 59, 59, 999), 1);
  // 2026 has no 29 February, so 1 March follows 28 February by exactly one day.
  EXPECT_EQ(At(2026, 3, 1) - At(2026, 2, 28), MsPerDay);
}

}  // namespace
