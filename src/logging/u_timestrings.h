#pragma once
// Time strings for log lines, file names, screenshot names and clock fields, and the day, hour
// and minute edge detectors. Every reading goes through the one injected clock; each string reads
// the clock once, so a stamp never joins one day's date with the next day's time.

#include <cstdint>
#include <string>

#include "logging/clock.h"

class TTimeStrings {
 public:
  explicit TTimeStrings(const TClock& Clock) : FClock(&Clock) {}

  const TClock& Clock() const { return *FClock; }
  void SetClock(const TClock& Clock) { FClock = &Clock; }

  std::string MyTime_HM() const;       // HH:MM
  std::string MyTime2_HM() const;      // HHMM
  std::string MyTime_HMS() const;      // HH:MM:SS
  std::string MyTime_HMSMS() const;    // HH:MM:SS~mmm (milliseconds space-padded)
  std::string MyTime2_HMSMS() const;   // HH-MM-SS~mmm
  std::string MyDate() const;          // YY-MM-DD
  std::string DateTimeStamp() const;   // YY-MM-DD_HH:MM:SS~mmm, begins every log line
  std::string DateTimeStamp2() const;  // YY-MM-DD_HHMM, names log files
  std::string DateTimeStamp3() const;  // YY-MM-DD_HH-MM-SS~mmm, names screenshots
  uint8_t HourOfDay() const;

  // True at the first call after the day of the month (hour, minute) has changed; the first
  // call ever only records the current value.
  bool DayPassed();
  bool HourPassed();
  bool MinutePassed();

 private:
  const TClock* FClock;
  int32_t PrevDay = -1;
  int32_t PrevHour = -1;
  int32_t PrevMinute = -1;
};

// The same forms for a given moment.
std::string FormatTime_HM(const TLocalTime& T);
std::string FormatTime2_HM(const TLocalTime& T);
std::string FormatTime_HMS(const TLocalTime& T);
std::string FormatTime_HMSMS(const TLocalTime& T);
std::string FormatTime2_HMSMS(const TLocalTime& T);
std::string FormatDate(const TLocalTime& T);

// HH:MM of a count of ten-minute steps (7 gives 01:10; hours above 23 are not wrapped).
std::string ByteToTime(uint8_t ByteVal);
