#pragma once
// The precise swing rows of the current log set: one file beside the data log, named after it
// with SwingRowExtension instead of ".log", which starts with SwingRowHeader. Every row is one
// whole line opened, appended and closed on its own, like the other logs; a row that cannot be
// written leaves nothing half-written, counts in the write errors and raises EInOutError.

#include <cstdint>
#include <string>

#include "logging/swing_row.h"

// The row file of a data log: "LogFiles/26-12-16_2330.log" -> "LogFiles/26-12-16_2330.csv".
std::string SwingRowFileName(const std::string& DataLogFileName);

class TSwingRowLog {
 public:
  // WriteErrors: the logging's count of lines that could not be written.
  explicit TSwingRowLog(uint64_t& WriteErrors) : FWriteErrors(WriteErrors) {}

  // Appends Row to the row file of DataLogFileName, with the header first when the file is new
  // or empty.
  void Append(const std::string& DataLogFileName, const TSwingRow& Row);

  uint64_t Rows() const { return FRows; }
  const std::string& FileName() const { return FFileName; }

 private:
  uint64_t& FWriteErrors;
  uint64_t FRows = 0;
  std::string FFileName;
  std::string FLine;
};
