/*
 * Formats local times into the fixed stamps of log lines, file names and screenshots, and tells
 * when a day, hour or minute has turned. Each TTimeStrings method reads the clock once and passes
 * that moment to the matching Format function, which builds it from TwoDigits and Millis. The edge
 * detectors keep the last value seen in their member, -1 meaning none yet.
 */
#include "logging/u_timestrings.h"

#include "logging/text_format.h"

namespace {

// Two characters, right-aligned; a value below 10 gets a leading "0". Written digit by digit:
// every exchange stamps its lines.
std::string TwoDigits(int Value) {
  // Values outside 0..99 go through Fmt, so 123 gives "123", wider than two characters.
  if (Value >= 0 && Value < 100) return {static_cast<char>('0' + Value / 10), static_cast<char>('0' + Value % 10)};
  std::string S = Fmt("%2d", Value);
  if (Value < 10 && !S.empty()) S[0] = '0';
  return S;
}

// Milliseconds right-aligned in three characters, padded with blanks.
std::string Millis(int Value) {
  // Blank-padded, not zero-padded: 7 gives "  7" and 42 gives " 42".
  if (Value >= 0 && Value < 1000) {
    std::string S(3, ' ');
    S[2] = static_cast<char>('0' + Value % 10);
    if (Value >= 10) S[1] = static_cast<char>('0' + Value / 10 % 10);
    if (Value >= 100) S[0] = static_cast<char>('0' + Value / 100);
    return S;
  }
  return Fmt("%3d", Value);
}

}  // namespace

std::string FormatTime_HM(const TLocalTime& T) {
  return TwoDigits(T.Hour) + ":" + TwoDigits(T.Minute);
}

std::string FormatTime2_HM(const TLocalTime& T) {
  return TwoDigits(T.Hour) + TwoDigits(T.Minute);
}

std::string FormatTime_HMS(const TLocalTime& T) {
  return TwoDigits(T.Hour) + ":" + TwoDigits(T.Minute) + ":" + TwoDigits(T.Second);
}

std::string FormatTime_HMSMS(const TLocalTime& T) {
  return FormatTime_HMS(T) + "~" + Millis(T.Millisecond);
}

std::string FormatTime2_HMSMS(const TLocalTime& T) {
  return TwoDigits(T.Hour) + "-" + TwoDigits(T.Minute) + "-" + TwoDigits(T.Second) + "~" + Millis(T.Millisecond);
}

std::string FormatDate(const TLocalTime& T) {
  // Only the last two digits of the year are kept, so 2026 gives "26".
  return TwoDigits(T.Year % 100) + "-" + TwoDigits(T.Month) + "-" + TwoDigits(T.Day);
}

std::string TTimeStrings::MyTime_HM() const {
  return FormatTime_HM(FClock->Now());
}
std::string TTimeStrings::MyTime2_HM() const {
  return FormatTime2_HM(FClock->Now());
}
std::string TTimeStrings::MyTime_HMS() const {
  return FormatTime_HMS(FClock->Now());
}
std::string TTimeStrings::MyTime_HMSMS() const {
  return FormatTime_HMSMS(FClock->Now());
}
std::string TTimeStrings::MyTime2_HMSMS() const {
  return FormatTime2_HMSMS(FClock->Now());
}
std::string TTimeStrings::MyDate() const {
  return FormatDate(FClock->Now());
}

std::string TTimeStrings::DateTimeStamp() const {
  const TLocalTime T = FClock->Now();
  return FormatDate(T) + "_" + FormatTime_HMSMS(T);
}

std::string TTimeStrings::DateTimeStamp2() const {
  const TLocalTime T = FClock->Now();
  return FormatDate(T) + "_" + FormatTime2_HM(T);
}

std::string TTimeStrings::DateTimeStamp3() const {
  const TLocalTime T = FClock->Now();
  return FormatDate(T) + "_" + FormatTime2_HMSMS(T);
}

uint8_t TTimeStrings::HourOfDay() const {
  return static_cast<uint8_t>(FClock->Now().Hour);
}

namespace {
bool Passed(int32_t& Prev, int Current) {
  // The first call only records Current and reports no change.
  if (Prev == -1) {
    Prev = Current;
    return false;
  }
  if (Current != Prev) {
    Prev = Current;
    return true;
  }
  return false;
}
}  // namespace

bool TTimeStrings::DayPassed() {
  return Passed(PrevDay, FClock->Now().Day);
}
bool TTimeStrings::HourPassed() {
  return Passed(PrevHour, FClock->Now().Hour);
}
bool TTimeStrings::MinutePassed() {
  return Passed(PrevMinute, FClock->Now().Minute);
}

std::string ByteToTime(uint8_t ByteVal) {
  // Six steps make an hour, so 255 gives "42:30".
  return TwoDigits(ByteVal / 6) + ":" + TwoDigits((ByteVal % 6) * 10);
}
