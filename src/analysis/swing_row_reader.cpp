#include "analysis/swing_row_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "analysis/data_log_time.h"
#include "logging/clock.h"

namespace {

constexpr size_t SwingRowFields = 12;
constexpr const char* FieldNames[SwingRowFields] = {"time",         "angle_deg",    "semi_major_mm",    "semi_minor_mm",
                                                    "period_s",     "amplitude_mm", "amplitude_source", "temperature_c",
                                                    "humidity_pct", "pressure_hpa", "sync_detector",    "settling"};

// Digits decimal digits at Text as a number; false when one of them is not a digit.
bool Number(const char* Text, int Digits, int& Value) {
  Value = 0;
  for (int K = 0; K < Digits; ++K) {
    const char C = Text[K];
    if (C < '0' || C > '9') return false;
    Value = Value * 10 + (C - '0');
  }
  return true;
}

// The powers of ten a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits from P on into Whole, while there are at most 16 of them; P moves past them.
void AddDigits(const char*& P, const char* End, int64_t& Whole, int& Digits) {
  for (; P < End && *P >= '0' && *P <= '9' && Digits <= 15; ++P, ++Digits) Whole = Whole * 10 + (*P - '0');
}

// A figure of at most 15 digits at P, as the console writes them ("-0.4349", "229.876"): its
// digits as a whole number and one division by a power of ten, both exact, so the quotient is
// the nearest double as from_chars reads it. The end of its text, or nullptr when the text at P
// does not begin with such a figure.
const char* ShortFigure(const char* P, const char* End, double& Value) {
  const bool Negative = P < End && *P == '-';
  if (Negative) ++P;
  int64_t Whole = 0;
  int Digits = 0, Decimals = 0;
  AddDigits(P, End, Whole, Digits);
  if (Digits == 0) return nullptr;
  if (P < End && *P == '.') {
    const int Before = Digits;
    AddDigits(++P, End, Whole, Digits);
    Decimals = Digits - Before;
    if (Decimals == 0) return nullptr;
  }
  if (Digits > 15) return nullptr;
  const double Magnitude = static_cast<double>(Whole) / ExactPowersOfTen[Decimals];
  Value = Negative ? -Magnitude : Magnitude;
  return P;
}

// A figure or, for an empty field, NaN.
bool Figure(std::string_view Text, double& Value) {
  if (Text.empty()) {
    Value = std::nan("");
    return true;
  }
  const char* First = Text.data();
  const char* const End = First + Text.size();
  if (*First == '+') ++First;
  if (ShortFigure(First, End, Value) == End) return true;
  const auto Result = std::from_chars(First, End, Value, std::chars_format::fixed);
  return Result.ec == std::errc() && Result.ptr == End && std::isfinite(Value);
}

bool AmplitudeSourceOf(std::string_view Text, TAmplitudeSource& Source) {
  static const std::string_view Rim = AmplitudeSourceText(TAmplitudeSource::Rim);
  static const std::string_view Sensors = AmplitudeSourceText(TAmplitudeSource::Sensors);
  if (Text == Rim)
    Source = TAmplitudeSource::Rim;
  else if (Text == Sensors)
    Source = TAmplitudeSource::Sensors;
  else if (Text.empty())
    Source = TAmplitudeSource::None;
  else
    return false;
  return true;
}

bool SyncDetectorOf(std::string_view Text, TSyncDetector& Detector) {
  static const std::array<std::pair<std::string_view, TSyncDetector>, 4> Detectors = {{
      {SyncDetectorText(TSyncDetector::Charron), TSyncDetector::Charron},
      {SyncDetectorText(TSyncDetector::CenterMag), TSyncDetector::CenterMag},
      {SyncDetectorText(TSyncDetector::CenterCap), TSyncDetector::CenterCap},
      {SyncDetectorText(TSyncDetector::Resonance), TSyncDetector::Resonance},
  }};
  const auto Found = std::find_if(Detectors.begin(), Detectors.end(), [&](const auto& D) { return D.first == Text; });
  if (Found == Detectors.end()) return false;
  Detector = Found->second;
  return true;
}

// A row as the console writes it, read field by field in one pass over the line; false for
// anything else, which the general reading then reads or tells why not.
bool ParseUsualSwingRow(std::string_view Line, TSwingRow& R) {
  constexpr size_t TimeLength = 29;  // 2026-12-16T23:30:01.234+01:00
  if (Line.size() <= TimeLength || Line[TimeLength] != ',' ||
      !ParseSwingRowTime(Line.substr(0, TimeLength), R.RealTimeMs, R.UtcOffsetMinutes))
    return false;
  const char* P = Line.data() + TimeLength + 1;
  const char* const End = Line.data() + Line.size();
  // A figure (NaN for none) and its comma.
  const auto FigureField = [&](double& Value) {
    if (P < End && *P == ',') {
      Value = std::nan("");
    } else {
      P = ShortFigure(P, End, Value);
      if (!P || P == End || *P != ',') return false;
    }
    ++P;
    return true;
  };
  // A word and its comma.
  const auto WordField = [&](std::string_view& Word) {
    const char* Comma = P;
    while (Comma < End && *Comma != ',') ++Comma;
    if (Comma == End) return false;
    Word = std::string_view(P, static_cast<size_t>(Comma - P));
    P = Comma + 1;
    return true;
  };
  std::string_view Source, Detector;
  if (!FigureField(R.AngleDeg) || !FigureField(R.SemiMajorMm) || !FigureField(R.SemiMinorMm) ||
      !FigureField(R.PeriodS) || !FigureField(R.AmplitudeMm) || !WordField(Source) ||
      !AmplitudeSourceOf(Source, R.AmplitudeSource) || !FigureField(R.TemperatureC) || !FigureField(R.HumidityPct) ||
      !FigureField(R.PressureHPa) || !WordField(Detector) || !SyncDetectorOf(Detector, R.SyncDetector))
    return false;
  if (End - P != 1 || (*P != '0' && *P != '1')) return false;
  R.Settling = *P == '1';
  return true;
}

}  // namespace

bool ParseSwingRowTime(std::string_view T, int64_t& RealTimeMs, int32_t& UtcOffsetMinutes) {
  // 2026-12-16T23:30:01.234+01:00
  if (T.size() != 29 || T[4] != '-' || T[7] != '-' || T[10] != 'T' || T[13] != ':' || T[16] != ':' || T[19] != '.' ||
      (T[23] != '+' && T[23] != '-') || T[26] != ':')
    return false;
  const char* const P = T.data();
  int Year, Month, Day, Hour, Minute, Second, Milli, OffsetHours, OffsetMinutes;
  if (!Number(P, 4, Year) || !Number(P + 5, 2, Month) || !Number(P + 8, 2, Day) || !Number(P + 11, 2, Hour) ||
      !Number(P + 14, 2, Minute) || !Number(P + 17, 2, Second) || !Number(P + 20, 3, Milli) ||
      !Number(P + 24, 2, OffsetHours) || !Number(P + 27, 2, OffsetMinutes))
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
  TSwingRow R;
  if (ParseUsualSwingRow(Line, R)) {
    Row = R;
    return true;
  }
  std::array<std::string_view, SwingRowFields> Fields;
  size_t Count = 0;
  const char* Start = Line.data();
  const char* const End = Start + Line.size();
  // Any other line: its fields one by one, for the rarer forms and for the reason of a bad one.
  for (const char* P = Start;; ++P) {
    if (P != End && *P != ',') continue;
    if (Count < SwingRowFields) Fields[Count] = std::string_view(Start, static_cast<size_t>(P - Start));
    ++Count;
    if (P == End) break;
    Start = P + 1;
  }
  if (Count != SwingRowFields) {
    Reason = std::to_string(Count) + " fields, " + std::to_string(SwingRowFields) + " expected";
    return false;
  }
  const auto Bad = [&](size_t Field) {
    Reason = "bad " + std::string(FieldNames[Field]) + " \"" + std::string(Fields[Field].substr(0, 40)) + "\"";
    return false;
  };
  R = TSwingRow();
  if (!ParseSwingRowTime(Fields[0], R.RealTimeMs, R.UtcOffsetMinutes)) return Bad(0);
  double* const Figures[] = {&R.AngleDeg, &R.SemiMajorMm, &R.SemiMinorMm, &R.PeriodS, &R.AmplitudeMm};
  for (size_t K = 0; K < 5; ++K)
    if (!Figure(Fields[1 + K], *Figures[K])) return Bad(1 + K);
  if (!AmplitudeSourceOf(Fields[6], R.AmplitudeSource)) return Bad(6);
  if (!Figure(Fields[7], R.TemperatureC)) return Bad(7);
  if (!Figure(Fields[8], R.HumidityPct)) return Bad(8);
  if (!Figure(Fields[9], R.PressureHPa)) return Bad(9);
  if (!SyncDetectorOf(Fields[10], R.SyncDetector)) return Bad(10);
  if (Fields[11] != "0" && Fields[11] != "1") return Bad(11);
  R.Settling = Fields[11] == "1";
  Row = R;
  return true;
}

TSwingRowFile ReadSwingRowFile(const std::string& Path) {
  TSwingRowFile File;
  File.Name = Path;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> In(std::fopen(Path.c_str(), "rb"), &std::fclose);
  if (!In) {
    File.Problem = "cannot open";
    return File;
  }
  // The file is read in large blocks; a line cut by a block's end moves to the front of the buffer
  // and is completed by the next block (the buffer grows for a line longer than it).
  constexpr size_t Block = size_t{1} << 20;
  constexpr size_t TypicalRowBytes = 80;  // a little less than a row, so that the rows fit at once
  std::unique_ptr<char[]> Buffer(new char[Block]);
  size_t Capacity = Block, Held = 0;
  bool Ended = false;
  if (std::fseek(In.get(), 0, SEEK_END) == 0) {
    const long Size = std::ftell(In.get());
    if (Size > 0) File.Rows.reserve(static_cast<size_t>(Size) / TypicalRowBytes + 1);
    std::rewind(In.get());
  }
  std::string Reason;
  TSwingRow Row;
  const std::string_view Header = SwingRowHeader;
  // One line without its line feed; false when the file is unusable.
  const auto Take = [&](std::string_view Text) {
    ++File.Lines;
    if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
    if (Text == Header) return true;
    if (File.Lines == 1) {
      File.Problem = "not a swing row file";
      return false;
    }
    if (ParseSwingRow(Text, Row, Reason))
      File.Rows.push_back(Row);
    else
      File.BadLines.push_back({Path, File.Lines, Reason});
    return true;
  };
  while (!Ended) {
    if (Held == Capacity) {
      std::unique_ptr<char[]> Larger(new char[Capacity * 2]);
      std::memcpy(Larger.get(), Buffer.get(), Held);
      Buffer = std::move(Larger);
      Capacity *= 2;
    }
    const size_t Got = std::fread(Buffer.get() + Held, 1, Capacity - Held, In.get());
    if (Got == 0) Ended = true;
    const char* Line = Buffer.get();
    const char* const End = Buffer.get() + Held + Got;
    for (;;) {
      const char* const Feed = static_cast<const char*>(std::memchr(Line, '\n', static_cast<size_t>(End - Line)));
      if (!Feed) break;
      if (!Take(std::string_view(Line, static_cast<size_t>(Feed - Line)))) return File;
      Line = Feed + 1;
    }
    Held = static_cast<size_t>(End - Line);
    if (Ended && Held > 0) {
      // The last line without its line feed.
      if (!Take(std::string_view(Line, Held))) return File;
    } else if (Held > 0 && Line != Buffer.get()) {
      std::memmove(Buffer.get(), Line, Held);
    }
  }
  if (File.Lines == 0) File.Problem = "empty file";
  return File;
}
