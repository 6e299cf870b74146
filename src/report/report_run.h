#pragma once
// The whole of precessa-report after its command line: find the logs, read them in time order,
// and write report.html, swings.csv (or swings.csv.gz), markers.csv, summary.json and twin.json
// into the output folder.

#include <cstdio>
#include <string>

#include "report/report_options.h"

// The exit status of precessa-report.
enum TReportStatus {
  ReportMade = 0,        // the report is made of everything given
  ReportFailed = 1,      // no readable record, or the report cannot be written (nothing changed)
  ReportUsageError = 2,  // a wrong command line
  ReportPartial = 3,     // made, but a folder or file given could not be read
};

// Reads the logs and writes the report whole into a temporary folder beside the output folder,
// then puts it in place in one step; a failure leaves the folder as it was. Returns a
// TReportStatus. Messages go to Err; the progress bar too, when Err is a terminal.
int RunReport(const TReportOptions& Options, std::FILE* Out, std::FILE* Err);

// The files precessa-report makes in its output folder (of the swings' files, the one the run's span
// or --swings asks for, or neither), and the list it keeps there of those it made.
inline constexpr const char* ReportFileNames[] = {"report.html", "swings.csv",   "swings.csv.gz",
                                                  "markers.csv", "summary.json", "twin.json"};
inline constexpr const char* ReportManifestName = ".precessa-report";
