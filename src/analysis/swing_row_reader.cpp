#include "analysis/swing_row_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>

#include "logging/clock.h"

namespace {

constexpr size_t SwingRowFields = 12;
constexpr const char* FieldNames[SwingRowFields] = {"time",         "angle_deg",    "semi_major_mm",    "semi_minor_mm",
                                                    "period_s",     "amplitude_mm", "amplitude_source", "temperature_c",
                                                    "humidity_pct", "pressure_hpa", "sync_detector",    "settling"};

bool Number(std::string_view Text, int Digits, int& Value) {
  if (Text.size() != static_cast<size_t>(Digits)) return false;
  Value = 0;
  for (const char C : Text) {
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  return true;
}

int DaysInMonth(int Year, int Month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
  return Month == 2 && Leap ? 29 : Days[Month - 1];
}

// A figure or, for an empty field, NaN.
bool Figure(std::string_view Text, double& Value) {
  if (Text.empty()) {
    Value = std::nan("");
    return true;
  }
  const char* First = Text.data();
  if (*First == '+') ++First;
  const auto Result = std::from_chars(First, Text.data() + Text.size(), Value, std::chars_format::fixed);
  return Result.ec == std::errc() && Result.ptr == Text.data() + Text.size() && std::isfinite(Value);
}

}  // namespace

bool ParseSwingRowTime(std::string_view T, int64_t& RealTimeMs, int32_t& UtcOffsetMinutes) {
  // 2026-12-16T23:30:01.234+01:00
  if (T.size() != 29 || T[4] != '-' || T[7] != '-' || T[10] != 'T' || T[13] != ':' || T[16] != ':' || T[19] != '.' ||
      (T[23] != '+' && T[23] != '-') || T[26] != ':')
    return false;
  int Year, Month, Day, Hour, Minute, Second, Milli, OffsetHours, OffsetMinutes;
  if (!Number(T.substr(0, 4), 4, Year) || !Number(T.substr(5, 2), 2, Month) || !Number(T.substr(8, 2), 2, Day) ||
      !Number(T.substr(11, 2), 2, Hour) || !Number(T.substr(14, 2), 2, Minute) || !Number(T.substr(17, 2), 2, Second) ||
      !Number(T.substr(20, 3), 3, Milli) || !Number(T.substr(24, 2), 2, OffsetHours) ||
      !Number(T.substr(27, 2), 2, OffsetMinutes))
    return false;
  if (Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month) || Hour > 23 || Minute > 59 || Second > 59 ||
      OffsetHours > 18 || OffsetMinutes > 59)
    return false;
  const int32_t Offset = (OffsetHours * 60 + OffsetMinutes) * (T[23] == '-' ? -1 : 1);
  const int64_t Local =
      ((DaysFromCivil(Year, Month, Day) * 24 + Hour) * 60 + Minute) * 60000 + int64_t{Second} * 1000 + Milli;
  RealTimeMs = Local - int64_t{Offset} * 60000;
  UtcOffsetMinutes = Offset;
  return true;
}

bool ParseSwingRow(std::string_view Line, TSwingRow& Row, std::string& Reason) {
  if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
  std::array<std::string_view, SwingRowFields> Fields;
  size_t Count = 0, Start = 0;
  for (;;) {
    const size_t Comma = Line.find(',', Start);
    const std::string_view Field = Line.substr(Start, Comma == std::string_view::npos ? Comma : Comma - Start);
    if (Count < SwingRowFields) Fields[Count] = Field;
    ++Count;
    if (Comma == std::string_view::npos) break;
    Start = Comma + 1;
  }
  if (Count != SwingRowFields) {
    Reason = std::to_string(Count) + " fields, " + std::to_string(SwingRowFields) + " expected";
    return false;
  }
  const auto Bad = [&](size_t Field) {
    Reason = "bad " + std::string(FieldNames[Field]) + " \"" + std::string(Fields[Field].substr(0, 40)) + "\"";
    return false;
  };
  TSwingRow R;
  if (!ParseSwingRowTime(Fields[0], R.RealTimeMs, R.UtcOffsetMinutes)) return Bad(0);
  double* const Figures[] = {&R.AngleDeg, &R.SemiMajorMm, &R.SemiMinorMm, &R.PeriodS, &R.AmplitudeMm};
  for (size_t K = 0; K < 5; ++K)
    if (!Figure(Fields[1 + K], *Figures[K])) return Bad(1 + K);
  const std::string_view Source = Fields[6];
  if (Source == AmplitudeSourceText(TAmplitudeSource::Rim))
    R.AmplitudeSource = TAmplitudeSource::Rim;
  else if (Source == AmplitudeSourceText(TAmplitudeSource::Sensors))
    R.AmplitudeSource = TAmplitudeSource::Sensors;
  else if (Source.empty())
    R.AmplitudeSource = TAmplitudeSource::None;
  else
    return Bad(6);
  if (!Figure(Fields[7], R.TemperatureC)) return Bad(7);
  if (!Figure(Fields[8], R.HumidityPct)) return Bad(8);
  if (!Figure(Fields[9], R.PressureHPa)) return Bad(9);
  bool Known = false;
  for (const TSyncDetector D :
       {TSyncDetector::Charron, TSyncDetector::CenterMag, TSyncDetector::CenterCap, TSyncDetector::Resonance})
    if (Fields[10] == SyncDetectorText(D)) {
      R.SyncDetector = D;
      Known = true;
    }
  if (!Known) return Bad(10);
  if (Fields[11] != "0" && Fields[11] != "1") return Bad(11);
  R.Settling = Fields[11] == "1";
  Row = R;
  return true;
}

TSwingRowFile ReadSwingRowFile(const std::string& Path) {
  TSwingRowFile File;
  File.Name = Path;
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    File.Problem = "cannot open";
    return File;
  }
  std::string Line, Reason;
  TSwingRow Row;
  while (std::getline(In, Line)) {
    ++File.Lines;
    std::string_view Text = Line;
    if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
    if (Text == SwingRowHeader) continue;
    if (File.Lines == 1) {
      File.Problem = "not a swing row file";
      return File;
    }
    if (ParseSwingRow(Text, Row, Reason))
      File.Rows.push_back(Row);
    else
      File.BadLines.push_back({Path, File.Lines, Reason});
  }
  if (File.Lines == 0) File.Problem = "empty file";
  return File;
}
