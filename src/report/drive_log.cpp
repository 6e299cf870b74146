/*
 * Reads a swing record's drive current from the two current bits of its status word. It answers
 * Unknown when the word is not a usable number, or when both bits or neither are set.
 */
#include "report/drive_log.h"

#include <cmath>

#include "link/report_decoding.h"

TDriveCurrent DriveCurrentOf(const TDataLogRecord& Record) {
  const double Status = Record.Value[ColStatus];
  // The range check comes before the cast, because converting a NaN, negative or too large double
  // to uint32_t is undefined.
  if (!std::isfinite(Status) || Status < 0 || Status > 4294967295.0) return TDriveCurrent::Unknown;
  const uint32_t Bits = static_cast<uint32_t>(Status);
  const bool Maximal = (Bits & sbUseMaximalDriveCurrent) != 0;
  const bool Minimal = (Bits & sbUseMinimalDriveCurrent) != 0;
  if (Maximal == Minimal) return TDriveCurrent::Unknown;  // the drive off, or both currents alike
  return Maximal ? TDriveCurrent::Maximal : TDriveCurrent::Minimal;
}
