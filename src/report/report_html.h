#pragma once
// report.html: one self-contained page (inline CSS and SVG, no link outside it), well-formed as
// XML, readable offline and printable: the run's facts, its contents, the summary table and the
// plots.

#include <string>
#include <string_view>
#include <vector>

#include "report/report_figures.h"
#include "report/report_plots.h"

struct TReportContext {
  std::vector<std::string> Paths;  // as given on the command line
  std::string LatitudeSource;      // "--latitude", the Site.txt, or "" when unknown
  std::string Filter;              // "from ... to ..." when the run was cut, else ""
  std::string SwingsFile = "swings.csv";  // the swings' file beside the page; "" when none was written
};

// SuspensionSection: the sections "The suspension", "Stalls" and "The twin" (SuspensionHtml,
// StallsHtml, TwinHtml), placed after the run's plots; the page's contents link those it holds.
// The page style (CSS) of the report, for the pages beside it.
std::string_view ReportPageStyle();

std::string ReportHtml(const TReportInput& Input, const TReportFigures& Figures, const std::vector<TReportPlot>& Plots,
                       const TReportContext& Context, const std::string& SuspensionSection = "");
