#pragma once
// The plots of a report, each an inline SVG drawing with its id, heading and a line that says
// how to read it.

#include <string>
#include <vector>

#include "report/report_figures.h"

struct TReportPlot {
  std::string Id;  // "plot-angle", "plot-rate", ...
  std::string Heading;
  std::string Caption;
  std::string Svg;
};

std::vector<TReportPlot> MakeReportPlots(const TReportInput& Input, const TReportFigures& Figures);
