#include "console/suspension_monitor.h"

#include <vector>

#include "analysis/suspension_fit.h"

void TSuspensionMonitor::Clear() {
  FRows.clear();
  FStalls.clear();
  FFigures = TSuspensionFigures{};
  FFitted = false;
}

bool TSuspensionMonitor::Add(const TSwingRow& Row) {
  // A row out of time order (the clock set back) starts the day over.
  if (!FRows.empty() && Row.RealTimeMs < FRows.back().RealTimeMs) Clear();
  FRows.push_back(Row);
  while (FRows.front().RealTimeMs < Row.RealTimeMs - KeptMs) FRows.pop_front();
  if (FFitted && Row.RealTimeMs - FLastFitMs < RefitMs) return false;
  const std::vector<TSwingRow> Rows(FRows.begin(), FRows.end());
  FFigures = FitSuspension(Rows, FStalls);
  FFitted = true;
  FLastFitMs = Row.RealTimeMs;
  ++FFits;
  return true;
}
