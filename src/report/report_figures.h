#pragma once
// The precession figures of a report: the measured rate of the swing plane over the whole run,
// over each day (or month) and each clock hour, against the rates the laws expect, from the one
// figures path the console's window uses (TSpanAccumulator), so the same swings give the same
// figures. A clock hour or a day is withheld unless its swings cover 90 % of the part of it the
// run spans; the whole run and a month are shown whatever their gaps. An hour or a day takes as
// the prior of its ellipse's terms (Airy's factor and the support's) those of the whole run up to
// its end, as the console's short spans take their since-talk span's. The swing plane's stalls are watched as the
// console watches them, and an hour at least half within a stall is not called off the law.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/precession_figures.h"
#include "analysis/rate_fit.h"
#include "analysis/span_figures.h"
#include "analysis/stall_watch.h"
#include "report/swing_series.h"

// The resolution of a data log's axes (whole mm); the precise rows' is PreciseAxisResolutionMm,
// one count of the position sensors.
inline constexpr double DataLogAxisResolutionMm = 1.0;

// Where a span's swing figures came from.
struct TSpanSource {
  uint64_t PreciseSwings = 0;  // records with their precise row
  uint64_t LogSwings = 0;      // records with the data log's rounded figures alone
  // "precise rows", "data log", "precise rows and data log", "" (no swings).
  const char* Text() const;
  // The same for summary.json: "rows", "data_log", "rows_and_data_log", "".
  const char* Key() const;
  // The minor axis's resolution of these swings: the coarser of the sources they hold.
  double AxisResolutionMm() const;
};

// One span of the run: the figures the console shows for the same swings (settling swings left
// out, withheld while too little of the span is covered), and where its swings came from.
struct TSpanFigures : TPrecessionSpanFigures {
  std::string Name;              // "whole run", "2026-01-31", "2026-01" (local dates)
  TRealTimeMs From = 0, To = 0;  // its first and last swing
  TSpanSource Source;
};

// An hour with at least this share of it (of the part the run spans) within a stall is stalled.
inline constexpr double StalledHourShare = 0.5;

// One clock hour with swings or markers (the hour repeated when the clocks go back is two).
struct THourFigures : TPrecessionSpanFigures {
  TRealTimeMs Start = 0;
  TSpanSource Source;
  int MissedPasses = 0;
  int Markers = 0;          // markers other than missed passes
  double StalledShare = 0;  // the share of the hour (the part the run spans) within a stall
  bool Stalled() const { return StalledShare >= StalledHourShare; }
};

// How the report calls a span: "consistent with the law", "off the law" (beyond ConsistentSigmas),
// "stalled" (an hour the plane stood still in: not called off the law), or nullptr while its
// figures are withheld or the deviation is unknown.
const char* VerdictOf(const TPrecessionSpanFigures& Figures, bool Stalled = false);

// A stall of the swing plane (see stall_watch.h): its watch's figures (in seconds from the run's
// first swing), its swings' real times, and the figures of its swings as a span: the minor axis
// with its error and the plane's rate while it stood.
struct TReportStall : TStall {
  TRealTimeMs From = 0, To = 0;
  double SpreadDeg = UnknownFigure;  // how far apart its swings' angles lay at most
  TPrecessionSpanFigures Figures;
};

struct TReportFigures {
  double LatitudeDeg = UnknownFigure;
  TSpanFigures Whole;
  std::vector<TSpanFigures> Parts;  // days, or months for runs longer than two months
  std::vector<THourFigures> Hours;  // in time order
  // The swing plane's stalls, in time order (the last one ongoing when the run ends in it); none
  // without a latitude (nothing says the plane should move).
  std::vector<TReportStall> Stalls;
  // The longest stall, or nullptr.
  const TReportStall* LongestStall() const;
  // The unwrapped swing-plane angle of every swing, degrees (NaN where the log had none).
  std::vector<float> Unwrapped;
  // The fitted line through the whole run: its angle at MeanTime and its slope.
  TRealTimeMs MeanTime = 0;
  double MeanAngleDeg = UnknownFigure;
};

// A gap between swings longer than this is unwrapped across with the expected rate, when known.
inline constexpr int64_t UnwrapGapMs = 10 * 60 * 1000;

// The swing at K of the series as the figures take it, its time in seconds from Origin.
TSwingSample SampleOf(const TSwingSeries& S, size_t K, TRealTimeMs Origin);

TReportFigures ComputeReportFigures(const TReportInput& Input, double LatitudeDeg);
