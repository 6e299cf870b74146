#pragma once
// summary.json: the run's figures for programs. Unknown figures are null.

#include <string>

#include "report/report_figures.h"
#include "report/report_suspension.h"
#include "report/twin_replay.h"

// With Replay: "twin", the name of the twin's file beside it (TwinFileName), and "twin_replay",
// how the twin replayed the run. "swings_file": SwingsFile, the name of the swings' file beside it,
// null when it is "" (none was written).
std::string SummaryJson(const TReportInput& Input, const TReportFigures& Figures, const TReportSuspension& Suspension,
                        const TTwinReplay* Replay = nullptr, const std::string& SwingsFile = "swings.csv");
