#include "logging/clock.h"

#include <chrono>
#include <ctime>

TLocalTime LocalTimeFromEpochMs(int64_t EpochMs) {
  int64_t Seconds = EpochMs / 1000;
  int64_t Ms = EpochMs % 1000;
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
