#include "report/swing_series.h"

#include <cmath>
#include <limits>

double SwingPeriodSeconds(const TDataLogRecord& R) {
  const auto Sum = [&R](TDataLogColumn First, TDataLogColumn Second) {
    const double A = R.Value[First], B = R.Value[Second];
    return std::isfinite(A) && std::isfinite(B) && A > 0 && B > 0 ? A + B : 0.0;
  };
  double Ticks = Sum(ColTPC_C1, ColTPC_C2);
  if (Ticks <= 0) Ticks = Sum(ColTPC_M1, ColTPC_M2);
  return Ticks > 0 ? Ticks * 1e-4 : std::numeric_limits<double>::quiet_NaN();
}

bool IsMissedPassMarker(const std::string& Text) {
  return Text.find("Missed") != std::string::npos && Text.find("Pass") != std::string::npos;
}

void TSwingSeries::Add(const TDataLogRecord& R) {
  Time.push_back(R.Time);
  Angle.push_back(static_cast<float>(R.Value[ColAngle]));
  Major.push_back(static_cast<float>(R.Value[ColMajor]));
  Minor.push_back(static_cast<float>(R.Value[ColMinor]));
  Period.push_back(static_cast<float>(SwingPeriodSeconds(R)));
  Temperature.push_back(static_cast<float>(R.Value[ColTemp] / 10));
  Humidity.push_back(static_cast<float>(R.Value[ColHygr]));
  Pressure.push_back(static_cast<float>(R.Value[ColBaro] / 10));
}

void TSwingSeries::Reserve(size_t Records) {
  Time.reserve(Records);
  for (std::vector<float>* V : {&Angle, &Major, &Minor, &Period, &Temperature, &Humidity, &Pressure})
    V->reserve(Records);
}

void TReportInput::AddBadLine(const TBadLine& Bad) {
  ++BadLineCount;
  if (BadLines.size() < MaxListedBadLines) BadLines.push_back(Bad);
}

uint64_t TReportInput::MissedPasses() const {
  uint64_t N = 0;
  for (const TDataLogMarker& M : Markers) N += IsMissedPassMarker(M.Text) ? 1 : 0;
  return N;
}
