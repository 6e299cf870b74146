#pragma once
// The precise swing rows of the current log set: one file beside the data log, named after it
// with SwingRowExtension instead of ".log", which starts with SwingRowHeader. Every row is one
// whole line written through the logging like the lines of the other logs: a row that cannot be
// written leaves nothing half-written, is kept in order and written once there is room again.

#include <cstdint>
#include <string>

#include "logging/swing_row.h"
#include "logging/u_logging.h"

// The row file of a data log: "LogFiles/26-12-16_2330.log" -> "LogFiles/26-12-16_2330.csv".
std::string SwingRowFileName(const std::string& DataLogFileName);

class TSwingRowLog {
 public:
  explicit TSwingRowLog(TLogging& Logging) : FLogging(Logging) {}

  // Appends Row to the row file of DataLogFileName, with the header first when the file is new
  // or empty. Raises like the logging when the row cannot be written and nobody hears of it.
  void Append(const std::string& DataLogFileName, const TSwingRow& Row);

  // Rows written to their files (kept rows once they are written).
  uint64_t Rows() const { return FLogging.SwingRows; }
  const std::string& FileName() const { return FFileName; }

 private:
  TLogging& FLogging;
  std::string FFileName;
  std::string FLine;
};
