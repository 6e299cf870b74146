#pragma once
// The drive current of each swing record: the status word tells whether the controller was
// using its maximal or its minimal current when it reported the swing (the amplitude control's
// choice for the next pulse), neither while the drive is off.

#include <cstdint>
#include <vector>

#include "analysis/data_log_line.h"

enum class TDriveCurrent : int8_t { Unknown = 0, Maximal = 1, Minimal = -1 };

TDriveCurrent DriveCurrentOf(const TDataLogRecord& Record);

// One entry per swing record, in the order of the report's swing series.
struct TDriveLog {
  std::vector<TDriveCurrent> Current;
  void Add(const TDataLogRecord& Record) { Current.push_back(DriveCurrentOf(Record)); }
};
