#pragma once
// swings.csv and markers.csv: one row per swing record (time in ISO 8601 with milliseconds, then
// the record's values under the data log's column names, numbers as numbers, an empty cell for a
// value the log gives as "nan"), and one row per marker line (time and text).

#include <string>
#include <vector>

#include "analysis/data_log_reader.h"

// The header row of swings.csv, with its line feed.
std::string SwingsCsvHeader();

// Appends the row of a record, with its line feed.
void AppendSwingsCsvRow(const TDataLogRecord& Record, const TLocalZone& Zone, std::string& Out);

// The whole of markers.csv.
std::string MarkersCsv(const std::vector<TDataLogMarker>& Markers, const TLocalZone& Zone);

// A text as one CSV cell: quoted when it holds a comma, a quote or a line break.
std::string CsvCell(const std::string& Text);
