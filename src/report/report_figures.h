#pragma once
// The precession figures of a report: the measured rate of the swing plane over the whole run,
// over each day (or month) and each clock hour, against the rates the laws expect.

#include <string>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/rate_fit.h"
#include "report/swing_series.h"

// One span of the run: its measured rate and the laws' rates (NaN = unknown).
struct TSpanFigures {
  std::string Name;  // "whole run", "2026-01-31", "2026-01" (local dates)
  TRealTimeMs From = 0, To = 0;
  TRateFigure Measured;
  double FoucaultDegPerHour = UnknownFigure;
  double AiryDegPerHour = UnknownFigure;  // mean over the span's swings
  double ExpectedDegPerHour = UnknownFigure;
  double DeviationPercent = UnknownFigure;  // (measured - expected) / |expected|
};

// One clock hour with swings or markers (the hour repeated when the clocks go back is two).
struct THourFigures {
  TRealTimeMs Start = 0;
  TRateFigure Measured;
  double ExpectedDegPerHour = UnknownFigure;
  int MissedPasses = 0;
  int Markers = 0;  // markers other than missed passes
};

struct TReportFigures {
  double LatitudeDeg = UnknownFigure;
  TSpanFigures Whole;
  std::vector<TSpanFigures> Parts;  // days, or months for runs longer than two months
  std::vector<THourFigures> Hours;  // in time order
  // The unwrapped swing-plane angle of every swing, degrees (NaN where the log had none).
  std::vector<float> Unwrapped;
  // The fitted line through the whole run: its angle at MeanTime and its slope.
  TRealTimeMs MeanTime = 0;
  double MeanAngleDeg = UnknownFigure;
};

// A gap between swings longer than this is unwrapped across with the expected rate, when known.
inline constexpr int64_t UnwrapGapMs = 10 * 60 * 1000;

TReportFigures ComputeReportFigures(const TReportInput& Input, double LatitudeDeg);
