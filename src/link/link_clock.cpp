/*
 * Turns a local calendar time into a millisecond count from 1970-01-01 by counting whole days,
 * then adding the time of day.
 */
#include "link/link_clock.h"

namespace {

// Days from 1970-01-01 to Year-Month-Day of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t Year, int Month, int Day) {
  // Counting years from March puts any leap day last; 1970-01-01 gives Year 1969 and DayOfYear
  // 306, and the function returns 0.
  Year -= Month <= 2;
  const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
  const int64_t YearOfEra = Year - Era * 400;
  const int64_t DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

}  // namespace

int64_t LocalClockMs(const TLocalTime& T) {
  const int64_t Days = DaysFromCivil(T.Year, T.Month, T.Day);
  return ((Days * 24 + T.Hour) * 60 + T.Minute) * 60000 + T.Second * 1000 + T.Millisecond;
}
