#pragma once
// summary.json: the run's figures for programs. Unknown figures are null.

#include <string>

#include "report/report_figures.h"
#include "report/report_suspension.h"

std::string SummaryJson(const TReportInput& Input, const TReportFigures& Figures, const TReportSuspension& Suspension);
