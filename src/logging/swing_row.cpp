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

void Digits(std::string& Out, int64_t Value, int Width) {
  char Buffer[24];
  char* End = Buffer + sizeof Buffer;
  char* P = End;
  uint64_t V = Value < 0 ? static_cast<uint64_t>(-(Value + 1)) + 1 : static_cast<uint64_t>(Value);
  do {
    *--P = static_cast<char>('0' + V % 10);
    V /= 10;
  } while (V > 0 || End - P < Width);
  if (Value < 0) *--P = '-';
  Out.append(P, End);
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
  Digits(Out, Year, 4);
  Out += '-';
  Digits(Out, Month, 2);
  Out += '-';
  Digits(Out, Day, 2);
  Out += 'T';
  Digits(Out, IntoDay / 3600000, 2);
  Out += ':';
  Digits(Out, IntoDay / 60000 % 60, 2);
  Out += ':';
  Digits(Out, IntoDay / 1000 % 60, 2);
  Out += '.';
  Digits(Out, IntoDay % 1000, 3);
  Out += OffsetMinutes < 0 ? '-' : '+';
  const int64_t Offset = std::abs(int64_t{OffsetMinutes});
  Digits(Out, Offset / 60, 2);
  Out += ':';
  Digits(Out, Offset % 60, 2);
}

// A figure with Decimals decimals, nothing when it is not finite.
void AppendFigure(std::string& Out, double Value, int Decimals) {
  if (!std::isfinite(Value)) return;
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
  if (Result.ec == std::errc()) Out.append(Buffer, Result.ptr);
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
