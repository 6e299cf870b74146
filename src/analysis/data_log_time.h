#pragma once
// Times of the data logs. A log stamp is local wall-clock time without a zone, so a report keeps
// it as such: milliseconds of the local calendar since 1970-01-01 00:00 local, which orders the
// records of several days and files and needs no time-zone table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logging/clock.h"

using TLogTimeMs = int64_t;

inline constexpr TLogTimeMs MsPerHour = 3600 * 1000;
inline constexpr TLogTimeMs MsPerDay = 24 * MsPerHour;

// Days of a month of the Gregorian calendar (Month 1 to 12).
int DaysInMonth(int Year, int Month);

// The moment of a calendar date and time; nullopt when a field is out of its range.
std::optional<TLogTimeMs> LogTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second, int Millisecond);

// The stamp that begins every log line, YY-MM-DD_HH:MM:SS~mmm (milliseconds space-padded, the
// year 20YY). nullopt when the text is not such a stamp.
inline constexpr size_t LogStampLength = 21;
std::optional<TLogTimeMs> ParseLogStamp(std::string_view Stamp);

// A time given on the command line: YY-MM-DD_HH:MM (the log file names' minute, with a colon),
// or ISO 8601: YYYY-MM-DD, YYYY-MM-DDTHH:MM, YYYY-MM-DDTHH:MM:SS with optional fraction (a blank
// may stand for the T). A zone suffix is refused: the logs keep local time.
std::optional<TLogTimeMs> ParseTimeArgument(std::string_view Text);

// ISO 8601 local time with milliseconds: 2026-01-01T23:59:58.123.
std::string FormatIsoTime(TLogTimeMs Time);
// Writes the same 23 characters at Out.
void FormatIsoTimeTo(TLogTimeMs Time, char* Out);
inline constexpr size_t IsoTimeLength = 23;
