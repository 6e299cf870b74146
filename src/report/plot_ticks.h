#pragma once
// Tick marks and their labels for the axes of the report's plots: round numbers (1, 2 or 5
// times a power of ten) on a value axis, and whole minutes, hours, days or months on a time axis.

#include <string>
#include <vector>

#include "analysis/data_log_zone.h"

struct TTick {
  double Value;
  std::string Label;
  std::string Label2;  // a second line on a time axis (the date under the first time of a day)
};

// Round ticks covering [Min, Max] with about Wanted intervals; the range grows to the outer ticks
// so that the data stays inside them.
std::vector<TTick> ValueTicks(double& Min, double& Max, int Wanted = 6);

// Ticks every Step from Min to Max (an axis of angles: every 30 degrees), the range kept as it is.
std::vector<TTick> StepTicks(double Min, double Max, double Step);

// Ticks on a time axis from From to To (real time), about Wanted of them, at round times of the
// local clock; where the clocks go back a time is marked once, where they go forward the times
// skipped are not marked.
std::vector<TTick> TimeTicks(TRealTimeMs From, TRealTimeMs To, const TLocalZone& Zone, int Wanted = 7);

// A number for a label or a table: Decimals decimals, "-" for the minus sign, "unknown" for NaN.
std::string FormatNumber(double Value, int Decimals);

// The decimals a figure needs beside its error: the error's first two significant digits (so an
// error never reads "0.000"), at least MinDecimals; Fallback when the error is not known.
int DecimalsForError(double Error, int Fallback = 3, int MinDecimals = 0);
// "value ± error" with those decimals, or the value alone when the error is not known.
std::string FormatWithError(double Value, double Error, int Fallback = 3);
