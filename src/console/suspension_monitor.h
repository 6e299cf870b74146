#pragma once
// The suspension as the console sees it: the precise rows of the last 24 hours kept in memory,
// and the suspension's figures (rate against azimuth, anisotropy, stiff axis, the ellipse's
// damping time) fitted from them at most once a minute of the rows' time, not at every swing.

#include <cstdint>
#include <deque>
#include <vector>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

class TSuspensionMonitor {
 public:
  static constexpr int64_t KeptMs = 24 * 3600 * 1000;
  static constexpr int64_t RefitMs = 60 * 1000;

  // Talking started: the rows start over.
  void Clear();
  // A swing's row: kept, rows older than a day dropped, and the figures refitted when a minute
  // has passed since the last fit. Returns whether the figures changed.
  bool Add(const TSwingRow& Row);
  // The stalls of the swing plane so far (real times): their swings enter no azimuth figure, and
  // one that leaves too little azimuth is named in the figures' reason.
  void SetStalls(std::vector<TStalledSpan> Stalls) { FStalls = std::move(Stalls); }

  const TSuspensionFigures& Figures() const { return FFigures; }
  size_t Rows() const { return FRows.size(); }
  // Fits made since the start (for the once-a-minute rule).
  uint64_t Fits() const { return FFits; }

 private:
  std::deque<TSwingRow> FRows;
  std::vector<TStalledSpan> FStalls;
  TSuspensionFigures FFigures;
  bool FFitted = false;
  int64_t FLastFitMs = 0;
  uint64_t FFits = 0;
};
