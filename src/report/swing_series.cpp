/*
 * Turns data log records into the report's columns of swing figures. Each Add appends one entry to
 * every column, so all columns stay the same length and index K names one swing throughout. A
 * column takes the precise row's figure where a row is given and the log's own value otherwise.
 * The file also derives the period from centre-pass tick counts, counts missed-pass markers, and
 * tallies bad lines while listing only a bounded number of them.
 */
#include "report/swing_series.h"

#include <cmath>
#include <limits>

double SwingPeriodSeconds(const TDataLogRecord& R, int TickMicroseconds) {
  const auto Sum = [&R](TDataLogColumn First, TDataLogColumn Second) {
    const double A = R.Value[First], B = R.Value[Second];
    // A pair counts only when both halves are finite and positive; otherwise 0 tells the caller to
    // try the other pair.
    return std::isfinite(A) && std::isfinite(B) && A > 0 && B > 0 ? A + B : 0.0;
  };
  double Ticks = Sum(ColTPC_C1, ColTPC_C2);
  // The capacitive pair wins; the magnetic one is used only when it gives 0. For example, 9000 +
  // 9000 ticks of 100 us gives 18000 × 0.0001 = 1.8 s.
  if (Ticks <= 0) Ticks = Sum(ColTPC_M1, ColTPC_M2);
  return Ticks > 0 ? Ticks * (TickMicroseconds / 1e6) : std::numeric_limits<double>::quiet_NaN();
}

bool IsMissedPassMarker(const std::string& Text) {
  return Text.find("Missed") != std::string::npos && Text.find("Pass") != std::string::npos;
}

void TSwingSeries::Add(const TDataLogRecord& R, const TSwingRow* Row) {
  Time.push_back(R.Time);
  // A climate figure the row lacks is the data log's.
  const auto Either = [](double Precise, double Logged) {
    // The row's value where it is finite, else the data log's.
    return static_cast<float>(std::isfinite(Precise) ? Precise : Logged);
  };
  if (Row) {
    Angle.push_back(static_cast<float>(Row->AngleDeg));
    Major.push_back(static_cast<float>(Row->SemiMajorMm));
    Minor.push_back(static_cast<float>(Row->SemiMinorMm));
    Period.push_back(static_cast<float>(Row->PeriodS));
    Amplitude.push_back(static_cast<float>(Row->AmplitudeMm));
    // The log's temperature and pressure are divided by 10 here, the same as in the log-only path
    // below.
    Temperature.push_back(Either(Row->TemperatureC, R.Value[ColTemp] / 10));
    Humidity.push_back(Either(Row->HumidityPct, R.Value[ColHygr]));
    Pressure.push_back(Either(Row->PressureHPa, R.Value[ColBaro] / 10));
    // SwingPrecise is always set on this path; SwingSettling only when the row says so.
    Flags.push_back(static_cast<uint8_t>(SwingPrecise | (Row->Settling ? SwingSettling : 0)));
    return;
  }
  Angle.push_back(static_cast<float>(R.Value[ColAngle]));
  Major.push_back(static_cast<float>(R.Value[ColMajor]));
  Minor.push_back(static_cast<float>(R.Value[ColMinor]));
  Period.push_back(static_cast<float>(SwingPeriodSeconds(R, TickMicroseconds)));
  // A log record carries no measured amplitude, so NaN keeps this column aligned with the others.
  Amplitude.push_back(std::numeric_limits<float>::quiet_NaN());
  Temperature.push_back(static_cast<float>(R.Value[ColTemp] / 10));
  Humidity.push_back(static_cast<float>(R.Value[ColHygr]));
  Pressure.push_back(static_cast<float>(R.Value[ColBaro] / 10));
  Flags.push_back(0);
}

void TSwingSeries::Reserve(size_t Records) {
  Time.reserve(Records);
  // Every float column must be listed here, or it reallocates as it grows.
  for (std::vector<float>* V : {&Angle, &Major, &Minor, &Period, &Amplitude, &Temperature, &Humidity, &Pressure})
    V->reserve(Records);
  Flags.reserve(Records);
}

void TReportInput::AddBadLine(const TBadLine& Bad) {
  ++BadLineCount;
  // Every bad line is counted, but only the first MaxListedBadLines are kept.
  if (BadLines.size() < MaxListedBadLines) BadLines.push_back(Bad);
}

uint64_t TReportInput::MissedPasses() const {
  uint64_t N = 0;
  // A case-sensitive substring test, so "Missed" and "Pass" may appear anywhere in the text.
  for (const TDataLogMarker& M : Markers) N += IsMissedPassMarker(M.Text) ? 1 : 0;
  return N;
}
