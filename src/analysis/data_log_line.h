#pragma once
// One line of a data log, as the console writes it: the time stamp, then either a swing record
// (" ," and 27 comma-separated values) or a marker ("**" and a text; the file's header line and
// the column header are markers of their own kind). Anything else is a bad line with a reason.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/data_log_time.h"

inline constexpr int DataLogFieldCount = 27;

// The values of a record in the order of the column header, counted from 0.
enum TDataLogColumn {
  ColStatus,
  ColAHHC_C,
  ColAPC_C,
  ColABC_C,
  ColWC_C,
  ColTPC_C1,
  ColTPC_C2,
  ColAMC_M,
  ColAPC_M,
  ColTPC_M1,
  ColTPC_M2,
  ColAMR_M,
  ColAPR_1,
  ColAPR_2,
  ColTPR_1,
  ColTPR_2,
  ColTPR2_M,
  ColMinor,
  ColMajor,
  ColAngle,
  ColQAmpX,
  ColQAmpY,
  ColQAngX,
  ColQAngY,
  ColTemp,
  ColHygr,
  ColBaro,
};

// The column names of the data log's column header, without their padding blanks.
const std::array<std::string, DataLogFieldCount>& DataLogColumnNames();

struct TDataLogRecord {
  // The line's local stamp as ParseDataLogLine reads it; real time (TRealTimeMs) once the record
  // comes from a whole data log.
  int64_t Time = 0;
  // The values as written; "nan", "inf" and "-inf" read as such. The status word is a number too.
  std::array<double, DataLogFieldCount> Value{};
  bool ScreenShot = false;  // the record was marked "ScreenShot,"
  // The data log it came from, counted in the order a merge reads them (0 for a single file).
  uint32_t Source = 0;
};

enum class TDataLogLineKind { Record, Marker, Header, ColumnHeader, Bad };

struct TDataLogLine {
  TDataLogLineKind Kind = TDataLogLineKind::Bad;
  TDataLogRecord Record;  // the record, and the time of any line with a stamp
  std::string_view Text;  // a marker's text without "**" and the blank after it
  std::string Reason;     // why a bad line is bad
};

// Reads one line (without its line feed; a carriage return at its end is ignored) into Line.
// Line is reused from call to call so that reading a file allocates nothing per record.
void ParseDataLogLine(std::string_view Text, TDataLogLine& Line);
