#pragma once
// Each swing record as the console keeps it at full precision: the row of the swing (its real
// time, the swing plane's angle, the axes, the synchronising detector's measured period, the
// measured amplitude, the climate, the detector and whether the running averages are still
// settling), appended to the precise row file of the current log set through the logging (kept
// and written later, in order, like the data log's record when the disk is full) and handed to
// whoever reads the swing's figures next (the precession figures, the web face).

#include <cstdint>
#include <string>

#include "analysis/amplitude.h"
#include "analysis/settling.h"
#include "link/link_accounting.h"
#include "logging/clock.h"
#include "logging/swing_row.h"
#include "logging/swing_row_log.h"
#include "logging/u_logging.h"
#include "model/parameter_set.h"
#include "model/process_image.h"

// The swing's period in seconds from the synchronising detector's period (TicksPerSecond), else
// from either centre detector's; NaN when none is plausible.
double SwingPeriodSeconds(const TProcessImage& Image, double TicksPerSecond);

// The real time of a local time of the clock, in milliseconds since 1970-01-01 UTC, and the
// offset of that local time from UTC in minutes, as the system's time zone gives them.
void RealTimeOf(const TLocalTime& Local, int64_t& RealTimeMs, int32_t& UtcOffsetMinutes);

class TSwingRecorder {
 public:
  // MajorAxisUnits: the position sensors' major axis of the swing in normalised units;
  // MinorToMajor and AngleDeg: the swing's signed ratio of the axes and its orientation from all
  // its position readings (NaN when unknown; the row then takes the farthest point's angle). Link:
  // counts the missed rim passes, which tell whether the last rim pass belongs to this swing.
  // TicksPerSecond: the rate of the controller's timer.
  TSwingRecorder(const TProcessImage& Image, const TParameterSet& Parameters, TLogging& Logging, const TClock& Clock,
                 const double& MajorAxisUnits, const double& MinorToMajor, const double& AngleDeg,
                 const TLinkAccounting& Link, double TicksPerSecond);

  // The running averages start again (Talk on, "Resync", a sequence restart): the next swings
  // settle.
  void Restart() { FSettling.Restart(); }
  // At each swing record, with its time in steady seconds: builds the row and appends it to the
  // row file. A row that cannot be written is the logging's to keep and tell, like any log line.
  void SwingRecorded(double SteadySeconds);

  const TSwingRow& LastRow() const { return FRow; }
  // Whether a row was built since the start.
  bool HaveRow() const { return FHaveRow; }
  const TSettlingTracker& Settling() const { return FSettling; }
  const TSwingRowLog& RowLog() const { return FRowLog; }

 private:
  double RimAmplitudeMm(double PeriodS);

  const TProcessImage& FImage;
  const TParameterSet& FParameters;
  TLogging& FLogging;
  const TClock& FClock;
  const double& FMajorAxisUnits;
  const double& FMinorToMajor;
  const double& FAngleDeg;
  const TLinkAccounting& FLink;
  double FTicksPerSecond;
  uint64_t FMissedRim1 = 0;  // the link's count of missed rim-1 passes at the last swing
  TSettlingTracker FSettling;
  TAmplitudeCalibration FCalibration;
  TSwingRowLog FRowLog;
  TSwingRow FRow;
  bool FHaveRow = false;
};
