#pragma once
// Reading the precise swing rows back: one line into a TSwingRow, or a reason why it is bad; and
// a whole file of them with its header.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/data_log_reader.h"
#include "logging/swing_row.h"

// Reads one row (without its line feed; a carriage return at its end is ignored). False with the
// reason in Reason when the line is not a row: "N fields, 12 expected", "bad time ...",
// "bad angle_deg ...", and so on. An empty figure reads as NaN.
bool ParseSwingRow(std::string_view Line, TSwingRow& Row, std::string& Reason);

// The ISO 8601 local time with its offset, "2026-12-16T23:30:01.234+01:00", as real time and
// offset. False when the text is not such a time.
bool ParseSwingRowTime(std::string_view Text, int64_t& RealTimeMs, int32_t& UtcOffsetMinutes);

struct TSwingRowFile {
  std::string Name;
  std::vector<TSwingRow> Rows;  // in the order of the file
  std::vector<TBadLine> BadLines;
  uint64_t Lines = 0;
  // Set when the file as a whole is unusable ("cannot open", "empty file", "not a swing row file").
  std::string Problem;
};

// Reads a file of swing rows: its first line must be SwingRowHeader; further header lines (a
// console that appended to the file again) are skipped, bad lines are listed with their reasons.
TSwingRowFile ReadSwingRowFile(const std::string& Path);
