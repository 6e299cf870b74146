#pragma once
// The one source of local time for every stamp, file name and day change. The console runs on
// the system clock; tests stand at a fixed moment or step across midnight.

#include <cstdint>

struct TLocalTime {
  int Year = 0;    // e.g. 2026
  int Month = 0;   // 1..12
  int Day = 0;     // 1..31
  int Hour = 0;    // 0..23
  int Minute = 0;  // 0..59
  int Second = 0;  // 0..59 (60 in a leap second)
  int Millisecond = 0;
};

class TClock {
 public:
  virtual ~TClock() = default;
  virtual TLocalTime Now() const = 0;
};

// The operating system's local time to the millisecond.
class TSystemClock final : public TClock {
 public:
  TLocalTime Now() const override;
};

// A clock that stands still until moved; for tests and scripted runs.
class TFixedClock final : public TClock {
 public:
  explicit TFixedClock(TLocalTime Time) : FTime(Time) {}
  TLocalTime Now() const override { return FTime; }
  void Set(TLocalTime Time) { FTime = Time; }

 private:
  TLocalTime FTime;
};

// Broken-down local time of a count of milliseconds since the Unix epoch.
TLocalTime LocalTimeFromEpochMs(int64_t EpochMs);

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t Year, int Month, int Day);

// A local time as a count of milliseconds, read as if it were UTC, so that differences are plain
// subtractions (across a change of daylight saving they jump by an hour).
int64_t LocalClockMs(const TLocalTime& Time);
inline int64_t LocalClockMs(const TClock& Clock) {
  return LocalClockMs(Clock.Now());
}
