#pragma once
// The precise swing rows beside the data logs: each log's ".csv" of the same base name, read when
// the log is read, and each of the log's records paired with the row the console wrote for the
// same swing (the same local time). A log without rows, and a record without its row, keep the
// data log's rounded figures.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "analysis/data_log_reader.h"
#include "logging/swing_row.h"

// A row and its record were written for the same swing when their times lie this close.
inline constexpr int64_t RowMatchToleranceMs = 500;

class TPreciseRows {
 public:
  // Rows further than this outside [From, To) are not kept (a report cut to a month of a year).
  TRealTimeMs From = INT64_MIN;
  TRealTimeMs To = INT64_MAX;

  // Reads the rows beside a data log, when there are any. Bad lines and a file that cannot be used
  // are added to Problems; true when rows were read.
  bool ReadBeside(const std::string& LogPath, std::vector<TBadLine>& Problems);

  // The row of a record handed on in time order into Row; false when it has none. LocalTime is
  // the record's stamp (local time of the console that wrote it). Rows left behind by the
  // records are dropped.
  bool Match(TLogTimeMs LocalTime, TSwingRow& Row);

  uint64_t Files() const { return FFiles; }
  uint64_t Matched() const { return FMatched; }

 private:
  struct TQueue {
    std::vector<TSwingRow> Rows;  // in time order
    size_t Next = 0;
  };
  std::deque<TQueue> FQueues;  // of the logs whose records may still come
  uint64_t FFiles = 0;
  uint64_t FMatched = 0;
};

// The precise rows' file beside a data log: the same path with the extension ".csv".
std::string SwingRowPathOf(const std::string& LogPath);
