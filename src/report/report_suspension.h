#pragma once
// What the report tells of the suspension: the rate against the swing plane's azimuth, the
// support's anisotropy and the ellipse's damping, the period against temperature, from the swings
// with their precise rows (the data log's whole degrees and mm cannot carry them). A long run's
// last MaxSuspensionRows such swings are used: the suspension of the last weeks, within the
// report's memory.

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/suspension_figures.h"
#include "report/report_figures.h"
#include "report/report_plots.h"
#include "report/swing_series.h"

// About 32 days of swings of 4 s.
inline constexpr size_t MaxSuspensionRows = 700000;

struct TReportSuspension {
  TSuspensionFigures Figures;
  size_t Rows = 0;     // precise swings given to the fit (settling ones among them)
  size_t First = 0;    // the index in the series of the first of them
  bool Cut = false;    // the run holds more: only its last MaxSuspensionRows are used
  std::string Reason;  // why nothing is known, when there are no precise rows at all
  TRealTimeMs From = 0, To = 0;
};

// Stalls: the swing plane's (TReportFigures::Stalls); their swings enter no azimuth figure.
TReportSuspension ComputeReportSuspension(const TSwingSeries& Swings, const std::vector<TReportStall>& Stalls = {});

// The suspension's stiff axis when its split stands out of its error by 2 sigma (NaN: not known),
// for what holds a stall (StallCause).
double StallStiffAxisDeg(const TSuspensionFigures& Figures);

// The polar plot of the rate against azimuth with its fit, the minor axis against azimuth, the
// period against temperature with its fit.
std::vector<TReportPlot> MakeSuspensionPlots(const TSwingSeries& Swings, const TReportSuspension& Suspension);

// The section "The suspension" of the page: its figures (each "----" with its reason where not
// known) and its plots.
std::string SuspensionHtml(const TReportSuspension& Suspension, const std::vector<TReportPlot>& Plots,
                           const TLocalZone& Zone);

// The section "Stalls" of the page: each stall of the swing plane (from, to, hours, azimuth, the
// minor axis that held it, the plane's rate while it stood, what holds it), or why there is none.
std::string StallsHtml(const TReportFigures& Figures, const TReportSuspension& Suspension, const TLocalZone& Zone);
