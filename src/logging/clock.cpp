/*
 * Breaks epoch milliseconds into local time, reads the system clock that way, and turns a local
 * date and time back into a plain count of days or milliseconds.
 */
#include "logging/clock.h"

#include <chrono>
#include <ctime>

TLocalTime LocalTimeFromEpochMs(int64_t EpochMs) {
  int64_t Seconds = EpochMs / 1000;
  int64_t Ms = EpochMs % 1000;
  // Division truncates toward zero, so a negative remainder borrows one second: -1 ms gives
  // Seconds -1 and Ms 999.
  if (Ms < 0) {
    Ms += 1000;
    --Seconds;
  }
  const std::time_t T = static_cast<std::time_t>(Seconds);
  std::tm Tm{};
  localtime_r(&T, &Tm);
  TLocalTime Result;
  Result.Year = Tm.tm_year + 1900;
  Result.Month = Tm.tm_mon + 1;
  Result.Day = Tm.tm_mday;
  Result.Hour = Tm.tm_hour;
  Result.Minute = Tm.tm_min;
  Result.Second = Tm.tm_sec;
  Result.Millisecond = static_cast<int>(Ms);
  return Result;
}

TLocalTime TSystemClock::Now() const {
  using namespace std::chrono;
  const auto Ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return LocalTimeFromEpochMs(Ms);
}

int64_t DaysFromCivil(int64_t Year, int Month, int Day) {
  // Years are counted from March so the leap day falls last; 1970-01-01 traces to 0.
  Year -= Month <= 2;
  const int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
  const int64_t YearOfEra = Year - Era * 400;
  const int64_t DayOfYear = (153 * (Month > 2 ? Month - 3 : Month + 9) + 2) / 5 + Day - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  return Era * 146097 + DayOfEra - 719468;
}

int64_t LocalClockMs(const TLocalTime& T) {
  const int64_t Days = DaysFromCivil(T.Year, T.Month, T.Day);
  return ((Days * 24 + T.Hour) * 60 + T.Minute) * 60000 + T.Second * 1000 + T.Millisecond;
}
