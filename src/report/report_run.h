#pragma once
// The whole of precessa-report after its command line: find the logs, read them in time order,
// and write report.html, swings.csv, markers.csv and summary.json into the output folder.

#include <cstdio>
#include <string>

#include "report/report_options.h"

// The exit status: 0 made, 1 nothing readable or the report cannot be written. Messages go to
// Err; the progress bar too, when Err is a terminal.
int RunReport(const TReportOptions& Options, std::FILE* Out, std::FILE* Err);

// The files precessa-report makes in its output folder, and the list it keeps there of them.
inline constexpr const char* ReportFileNames[] = {"report.html", "swings.csv", "markers.csv", "summary.json"};
inline constexpr const char* ReportManifestName = ".precessa-report";
