#include "logging/swing_row.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t MsPerDay = 86400000;

// Days since 1970-01-01 to the civil date (proleptic Gregorian).
void CivilFromDays(int64_t Days, int64_t& Year, int& Month, int& Day) {
  Days += 719468;
  const int64_t Era = (Days >= 0 ? Days : Days - 146096) / 146097;
  const auto DayOfEra = static_cast<unsigned>(Days - Era * 146097);
  const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const unsigned MonthPart = (5 * DayOfYear + 2) / 153;
  Day = static_cast<int>(DayOfYear - (153 * MonthPart + 2) / 5 + 1);
  Month = static_cast<int>(MonthPart < 10 ? MonthPart + 3 : MonthPart - 9);
  Year = static_cast<int64_t>(YearOfEra) + Era * 400 + (Month <= 2 ? 1 : 0);
}

// Appends what std::to_chars writes of Value (with Format... its floating-point format and
// precision), led by zeros up to Width characters (Value is not negative where it pads); nothing
// when to_chars fails. Every number of a row, the time's fields and the figures alike, goes here.
template <typename TValue, typename... TFormat>
void AppendNumber(std::string& Out, int Width, TValue Value, TFormat... Format) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, Format...);
  if (Result.ec != std::errc()) return;
  const auto Length = static_cast<int>(Result.ptr - Buffer);
  if (Length < Width) Out.append(static_cast<size_t>(Width - Length), '0');
  Out.append(Buffer, Result.ptr);
}

// Times the four-digit year can carry: 0000-01-01 to 9999-12-31, with a day of offsets to spare.
constexpr int64_t LatestTimeMs = 253402300799999 - MsPerDay;
constexpr int64_t EarliestTimeMs = -62167219200000 + MsPerDay;

void AppendTime(std::string& Out, int64_t RealTimeMs, int32_t OffsetMinutes) {
  // A clock gone wild gives an empty time (the row's reader tells it as a bad time).
  if (RealTimeMs > LatestTimeMs || RealTimeMs < EarliestTimeMs || OffsetMinutes > 24 * 60 || OffsetMinutes < -24 * 60)
    return;
  const int64_t Local = RealTimeMs + int64_t{OffsetMinutes} * 60000;
  int64_t Days = Local / MsPerDay;
  int64_t IntoDay = Local % MsPerDay;
  if (IntoDay < 0) {
    IntoDay += MsPerDay;
    --Days;
  }
  int64_t Year = 0;
  int Month = 0, Day = 0;
  CivilFromDays(Days, Year, Month, Day);
  AppendNumber(Out, 4, Year);
  Out += '-';
  AppendNumber(Out, 2, Month);
  Out += '-';
  AppendNumber(Out, 2, Day);
  Out += 'T';
  AppendNumber(Out, 2, IntoDay / 3600000);
  Out += ':';
  AppendNumber(Out, 2, IntoDay / 60000 % 60);
  Out += ':';
  AppendNumber(Out, 2, IntoDay / 1000 % 60);
  Out += '.';
  AppendNumber(Out, 3, IntoDay % 1000);
  Out += OffsetMinutes < 0 ? '-' : '+';
  const int64_t Offset = std::abs(int64_t{OffsetMinutes});
  AppendNumber(Out, 2, Offset / 60);
  Out += ':';
  AppendNumber(Out, 2, Offset % 60);
}

// A figure with Decimals decimals, nothing when it is not finite.
void AppendFigure(std::string& Out, double Value, int Decimals) {
  if (std::isfinite(Value)) AppendNumber(Out, 0, Value, std::chars_format::fixed, Decimals);
}

}  // namespace

const char* AmplitudeSourceText(TAmplitudeSource Source) {
  switch (Source) {
    case TAmplitudeSource::None:
      return "";
    case TAmplitudeSource::Rim:
      return "rim";
    case TAmplitudeSource::Sensors:
      return "sensors";
  }
  return "";
}

const char* SyncDetectorText(TSyncDetector Detector) {
  switch (Detector) {
    case TSyncDetector::Charron:
      return "charron";
    case TSyncDetector::CenterMag:
      return "center_mag";
    case TSyncDetector::CenterCap:
      return "center_cap";
    case TSyncDetector::Resonance:
      return "resonance";
  }
  return "";
}

void AppendSwingRow(const TSwingRow& Row, std::string& Line) {
  AppendTime(Line, Row.RealTimeMs, Row.UtcOffsetMinutes);
  Line += ',';
  AppendFigure(Line, Row.AngleDeg, 3);
  Line += ',';
  AppendFigure(Line, Row.SemiMajorMm, 2);
  Line += ',';
  AppendFigure(Line, Row.SemiMinorMm, 2);
  Line += ',';
  AppendFigure(Line, Row.PeriodS, 6);
  Line += ',';
  AppendFigure(Line, Row.AmplitudeMm, 2);
  Line += ',';
  Line += AmplitudeSourceText(Row.AmplitudeSource);
  Line += ',';
  AppendFigure(Line, Row.TemperatureC, 2);
  Line += ',';
  AppendFigure(Line, Row.HumidityPct, 2);
  Line += ',';
  AppendFigure(Line, Row.PressureHPa, 2);
  Line += ',';
  Line += SyncDetectorText(Row.SyncDetector);
  Line += ',';
  Line += Row.Settling ? '1' : '0';
}

std::string FormatSwingRow(const TSwingRow& Row) {
  std::string Line;
  Line.reserve(128);
  AppendSwingRow(Row, Line);
  return Line;
}
