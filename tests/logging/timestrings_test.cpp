/*
 * Checks the time-string helpers against clocks the test controls: every stamp form at known
 * moments, one clock reading per stamp, the ten-minute step conversion, the day, hour and minute
 * change detectors, conversion from epoch milliseconds, and zero padding matched against snprintf.
 * Each test builds its own clock and a TTimeStrings that reads it, so no formatter state carries
 * from one test to the next. The epoch test sets TZ for the whole process.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "logging/u_timestrings.h"

namespace {

// Builds a TLocalTime in the order year, month, day, hour, minute, second, millisecond, so the
// tables below read like the moments they stand for.
TLocalTime At(int Y, int Mo, int D, int H, int Mi, int S, int Ms) {
  return TLocalTime{Y, Mo, D, H, Mi, S, Ms};
}

// Hands out the given moments one per reading, then repeats the last.
class TSteppingClock final : public TClock {
 public:
  // Now indexes FTimes without a check, so the clock must be given at least one moment.
  explicit TSteppingClock(std::vector<TLocalTime> Times) : FTimes(std::move(Times)) {}
  // Advances only while a later moment exists, so {A, B} gives A, B, B, B and so on. Now is const
  // as TClock requires, which is why FNext is mutable.
  TLocalTime Now() const override {
    const TLocalTime T = FTimes[FNext];
    if (FNext + 1 < FTimes.size()) ++FNext;
    return T;
  }
  // Counts advances, not calls: with two moments it stays at 1 however many readings follow the
  // first.
  size_t Reads() const { return FNext; }

 private:
  std::vector<TLocalTime> FTimes;
  mutable size_t FNext = 0;
};

// One expected row per moment. Each string is the text of the TTimeStrings method with the
// matching name, and Hour is the value HourOfDay returns.
struct TStampCase {
  TLocalTime Time;
  std::string HM, HM2, HMS, HMSMS, HMSMS2, Date, Stamp, Stamp2, Stamp3;
  uint8_t Hour;
};

// The moments cover single-digit fields, midnight, the last millisecond of a year, a year whose
// two-digit form is 00, and three-digit milliseconds. Milliseconds are right-aligned to width
// three after "~", so 7 gives "~  7" and 45 gives "~ 45".
TEST(TimeStrings, EveryFormAtKnownMoments) {
  const TStampCase Cases[] = {
      {At(2025, 11, 2, 9, 5, 3, 7), "09:05", "0905", "09:05:03", "09:05:03~  7", "09-05-03~  7", "25-11-02",
       "25-11-02_09:05:03~  7", "25-11-02_0905", "25-11-02_09-05-03~  7", 9},
      {At(2026, 1, 1, 0, 0, 0, 0), "00:00", "0000", "00:00:00", "00:00:00~  0", "00-00-00~  0", "26-01-01",
       "26-01-01_00:00:00~  0", "26-01-01_0000", "26-01-01_00-00-00~  0", 0},
      {At(2025, 12, 31, 23, 59, 59, 999), "23:59", "2359", "23:59:59", "23:59:59~999", "23-59-59~999", "25-12-31",
       "25-12-31_23:59:59~999", "25-12-31_2359", "25-12-31_23-59-59~999", 23},
      {At(2100, 3, 9, 14, 5, 9, 45), "14:05", "1405", "14:05:09", "14:05:09~ 45", "14-05-09~ 45", "00-03-09",
       "00-03-09_14:05:09~ 45", "00-03-09_1405", "00-03-09_14-05-09~ 45", 14},
      {At(2009, 10, 10, 10, 10, 10, 123), "10:10", "1010", "10:10:10", "10:10:10~123", "10-10-10~123", "09-10-10",
       "09-10-10_10:10:10~123", "09-10-10_1010", "09-10-10_10-10-10~123", 10},
  };
  for (const TStampCase& C : Cases) {
    // A fresh fixed clock and TTimeStrings for each row, so no state carries between rows;
    // SCOPED_TRACE tags failures with the expected stamp.
    TFixedClock Clock(C.Time);
    TTimeStrings Ts(Clock);
    SCOPED_TRACE(C.Stamp);
    EXPECT_EQ(Ts.MyTime_HM(), C.HM);
    EXPECT_EQ(Ts.MyTime2_HM(), C.HM2);
    EXPECT_EQ(Ts.MyTime_HMS(), C.HMS);
    EXPECT_EQ(Ts.MyTime_HMSMS(), C.HMSMS);
    EXPECT_EQ(Ts.MyTime2_HMSMS(), C.HMSMS2);
    EXPECT_EQ(Ts.MyDate(), C.Date);
    EXPECT_EQ(Ts.DateTimeStamp(), C.Stamp);
    EXPECT_EQ(Ts.DateTimeStamp2(), C.Stamp2);
    EXPECT_EQ(Ts.DateTimeStamp3(), C.Stamp3);
    EXPECT_EQ(Ts.HourOfDay(), C.Hour);
  }
}

// A stamp taken just as midnight passes must not join the old date with the new time.
TEST(TimeStrings, StampAcrossMidnightReadsTheClockOnce) {
  // With a clock that steps from Before to After on each reading, a first stamp made entirely of
  // Before's fields and a second made entirely of After's fields shows that each stamp reads the
  // clock once and builds all its fields from that one reading.
  const TLocalTime Before = At(2025, 12, 31, 23, 59, 59, 999);
  const TLocalTime After = At(2026, 1, 1, 0, 0, 0, 0);
  {
    TSteppingClock Clock({Before, After});
    TTimeStrings Ts(Clock);
    EXPECT_EQ(Ts.DateTimeStamp(), "25-12-31_23:59:59~999");
    EXPECT_EQ(Ts.DateTimeStamp(), "26-01-01_00:00:00~  0");
  }
  {
    // A second clock, so DateTimeStamp2 gets the first reading and DateTimeStamp3 the second; this
    // shows each of the two forms also makes exactly one reading.
    TSteppingClock Clock({Before, After});
    TTimeStrings Ts(Clock);
    EXPECT_EQ(Ts.DateTimeStamp2(), "25-12-31_2359");
    EXPECT_EQ(Ts.DateTimeStamp3(), "26-01-01_00-00-00~  0");
  }
}

// Reads its argument as a count of ten-minute steps: hours are steps / 6 and minutes (steps % 6) ×
// 10, with no wrap at 24 hours, so 255 gives 42 hours and 3 × 10 = 30 minutes.
TEST(TimeStrings, ByteToTimeCountsTenMinuteSteps) {
  const std::pair<int, const char*> Cases[] = {{0, "00:00"}, {5, "00:50"},   {6, "01:00"},
                                               {7, "01:10"}, {143, "23:50"}, {255, "42:30"}};
  for (const auto& [Steps, Text] : Cases) EXPECT_EQ(ByteToTime(static_cast<uint8_t>(Steps)), Text) << Steps;
}

// Each detector: first call only records, a change is reported once, at the first call after it.
TEST(TimeStrings, EdgeDetectorsReportEachChangeOnce) {
  // 23:59:30 is chosen so that the next moment set below crosses the day, the hour and the minute
  // at once.
  TFixedClock Clock(At(2025, 11, 2, 23, 59, 30, 0));
  TTimeStrings Ts(Clock);
  // The first call of each detector only records the current value; while the clock stands still,
  // the second round of calls finds no change either.
  EXPECT_FALSE(Ts.DayPassed());
  EXPECT_FALSE(Ts.HourPassed());
  EXPECT_FALSE(Ts.MinutePassed());
  EXPECT_FALSE(Ts.DayPassed());
  EXPECT_FALSE(Ts.HourPassed());
  EXPECT_FALSE(Ts.MinutePassed());

  // Each detector keeps its own last value, so DayPassed taking in the day change does not stop
  // HourPassed and MinutePassed from reporting theirs.
  Clock.Set(At(2025, 11, 3, 0, 0, 1, 0));  // midnight: day, hour and minute all change
  EXPECT_TRUE(Ts.DayPassed());
  EXPECT_FALSE(Ts.DayPassed());
  EXPECT_TRUE(Ts.HourPassed());
  EXPECT_FALSE(Ts.HourPassed());
  EXPECT_TRUE(Ts.MinutePassed());
  EXPECT_FALSE(Ts.MinutePassed());

  Clock.Set(At(2025, 11, 3, 0, 1, 0, 0));  // only the minute changes
  EXPECT_FALSE(Ts.DayPassed());
  EXPECT_FALSE(Ts.HourPassed());
  EXPECT_TRUE(Ts.MinutePassed());

  // Only the day of the month is compared: the 3rd of the next month is no new day.
  Clock.Set(At(2025, 12, 3, 0, 1, 0, 0));
  EXPECT_FALSE(Ts.DayPassed());
}

// Even a first call made exactly at midnight only records; a change is reported only against a
// value already recorded.
TEST(TimeStrings, FirstCallAfterStartNeverReportsAChange) {
  TFixedClock Clock(At(2025, 11, 3, 0, 0, 0, 0));
  TTimeStrings Ts(Clock);
  EXPECT_FALSE(Ts.DayPassed());
  Clock.Set(At(2025, 11, 4, 0, 0, 0, 0));
  EXPECT_TRUE(Ts.DayPassed());
}

TEST(TimeStrings, LocalTimeFromEpochHandlesMillisecondsAndNegatives) {
  // Sets UTC so that local time equals the epoch time and the expected text does not depend on the
  // machine's zone. The setting stays in force for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  const TLocalTime T = LocalTimeFromEpochMs(1767225600007);  // 2026-01-01 00:00:00.007 UTC
  EXPECT_EQ(FormatDate(T) + "_" + FormatTime_HMSMS(T), "26-01-01_00:00:00~  7");
  // For -1 the conversion must floor to the previous second, 23:59:59 with 999 ms, rather than
  // produce 00:00:00 with a negative millisecond.
  const TLocalTime Before = LocalTimeFromEpochMs(-1);  // one millisecond before the epoch
  EXPECT_EQ(FormatDate(Before) + "_" + FormatTime_HMSMS(Before), "69-12-31_23:59:59~999");
}

// Every field of every stamp, as the C library's "%02d" and "%3d" write it.
TEST(TimeStrings, EveryTwoDigitFieldAndEveryMillisecond) {
  // Sweeps V over 0..999 so each field takes many values. Month 0..12 and day 0..31 include values
  // outside the calendar, because only the padding is checked, and every millisecond 0..999 goes
  // through "%3d". The year is written as its last two digits.
  for (int V = 0; V < 1000; ++V) {
    TLocalTime T{};
    T.Year = 2000 + V % 100, T.Month = V % 13, T.Day = V % 32, T.Hour = V % 24, T.Minute = V % 60;
    T.Second = V % 60, T.Millisecond = V;
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "%02d-%02d-%02d_%02d-%02d-%02d~%3d", T.Year % 100, T.Month, T.Day, T.Hour,
                  T.Minute, T.Second, T.Millisecond);
    ASSERT_EQ(FormatDate(T) + "_" + FormatTime2_HMSMS(T), Expected) << V;
  }
}

}  // namespace
