#pragma once
// The command line of precessa-report:
//   precessa-report [--latitude DEG] [--tick-length US] [--out DIR] [--from TIME] [--to TIME]
//                   [--swings FORM] [--no-replay] PATH...

#include <optional>
#include <string>
#include <vector>

#include "analysis/data_log_time.h"
#include "report/swings_file.h"

struct TReportOptions {
  std::optional<double> LatitudeDeg;         // north positive; else from Site.txt beside the logs
  int TickMicroseconds = 100;                // the controller's tick that the data logs' pass times count
  std::string OutDir;                        // "" is a new folder "precessa-report" in the current one
  std::optional<TLogTimeMs> From;            // records at or after
  std::optional<TLogTimeMs> To;              // records before
  std::vector<std::string> Paths;            // data logs and folders holding them
  bool Replay = true;                        // the twin's replay of the last day (--no-replay: not run)
  TSwingsForm Swings = TSwingsForm::BySpan;  // --swings plain, gzip or none
  bool ShowHelp = false;
  bool ShowVersion = false;
};

struct TParsedReportOptions {
  TReportOptions Options;
  std::string Error;  // for the user, with the usage after it
};

TParsedReportOptions ParseReportOptions(const std::vector<std::string>& Arguments);

std::string ReportUsage(const std::string& Program);
