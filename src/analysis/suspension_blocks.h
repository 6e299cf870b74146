#pragma once
// The fits of the suspension work on stretches of consecutive swing records ("blocks"): within a
// block the swings follow each other without a gap, so a block's figures (a slope, a sum over its
// swings) are sound, while figures of different blocks are nearly independent, which gives honest
// standard errors from their scatter where single swings, correlated from one to the next, would
// not. Settling swings, gaps, a clock that steps back and a stall end a block; a stall's swings lie
// in none.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

// Swings further apart than this are not consecutive.
inline constexpr double MaxSwingGapSeconds = 60;

struct TRowBlock {
  size_t Begin = 0;  // [Begin, End) in the rows
  size_t End = 0;
};

// A record the fits can use at all: not settling, with a finite swing-plane angle.
bool UsableSwingRow(const TSwingRow& Row);

// Whether a moment lies within one of the stalls (in time order, each [FromMs, ToMs]).
class TStallMask {
 public:
  explicit TStallMask(std::span<const TStalledSpan> Stalls = {}) : FStalls(Stalls) {}
  bool Covers(int64_t Ms) const;
  bool Empty() const { return FStalls.empty(); }

 private:
  std::span<const TStalledSpan> FStalls;
};

// The records in time order cut into blocks of at most BlockSeconds. A block begins and ends
// with a usable record; records within it that are not usable are for the fits to skip. Records
// within a stall lie in no block.
std::vector<TRowBlock> SplitSwingRows(std::span<const TSwingRow> Rows, double BlockSeconds,
                                      const TStallMask& Stalls = TStallMask());

// The records' time in seconds from Origin's.
inline double SecondsSince(const TSwingRow& Row, const TSwingRow& Origin) {
  return static_cast<double>(Row.RealTimeMs - Origin.RealTimeMs) / 1000.0;
}

// The 10-degree azimuth bin of an angle (any angle; taken modulo 180).
int AzimuthBinOf(double AngleDeg);

// How much of the half turn the plane has swept: 10 degrees for each azimuth bin that holds at
// least MinSwingsPerAzimuthBin usable records.
inline constexpr int MinSwingsPerAzimuthBin = 30;
double AzimuthCoveredDeg(const std::array<TAzimuthBin, AzimuthBinCount>& Bins);
// The reason an azimuth figure waits: "the plane has turned through 40 of the 90 degrees needed";
// where the plane stalled (the longest of Stalls), "the plane stalled near 101 deg after sweeping
// 40 deg: too little azimuth to fit".
std::string AzimuthCoverageReason(double CoveredDeg, std::span<const TStalledSpan> Stalls = {});
