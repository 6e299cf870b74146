/*
 * Cuts time-ordered swing records into blocks for the suspension fits, and provides the
 * azimuth-coverage helpers those fits share. SplitSwingRows walks the rows once and asks a
 * TStallMask, a binary search over sorted stall spans, to keep stalled swings out of every block.
 * AzimuthBinOf, AzimuthCoveredDeg and AzimuthCoverageReason turn the swept azimuth into a figure
 * and a reason text.
 */
#include "analysis/suspension_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "analysis/azimuth_sine.h"
#include "analysis/suspension_figures.h"

bool UsableSwingRow(const TSwingRow& Row) {
  return !Row.Settling && std::isfinite(Row.AngleDeg);
}

bool TStallMask::Covers(int64_t Ms) const {
  // The last stall that starts at or before the moment.
  const auto After = std::upper_bound(FStalls.begin(), FStalls.end(), Ms,
                                      [](int64_t T, const TStalledSpan& S) { return T < S.FromMs; });
  return After != FStalls.begin() && Ms <= std::prev(After)->ToMs;
}

std::vector<TRowBlock> SplitSwingRows(std::span<const TSwingRow> Rows, double BlockSeconds, const TStallMask& Stalls) {
  std::vector<TRowBlock> Blocks;
  const int64_t MaxGapMs = static_cast<int64_t>(MaxSwingGapSeconds * 1000);
  const int64_t BlockMs = static_cast<int64_t>(BlockSeconds * 1000);
  bool Open = false;
  TRowBlock Block;
  int64_t StartMs = 0;
  int64_t LastMs = 0;
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TSwingRow& Row = Rows[I];
    // Skips the binary search when there are no stalls.
    const bool Stalled = !Stalls.Empty() && Stalls.Covers(Row.RealTimeMs);
    if (!UsableSwingRow(Row) || Stalled) {
      // A settling swing or a stall ends the stretch; a single broken record inside it does not.
      if ((Row.Settling || Stalled) && Open) {
        Blocks.push_back(Block);
        Open = false;
      }
      continue;
    }
    const int64_t T = Row.RealTimeMs;
    // Equal or backward times, a gap over 60 s, or reaching BlockSeconds from the block's first
    // row all close the block. With 600 s blocks, a row exactly 600 s after the start opens the
    // next block.
    if (Open && (T <= LastMs || T - LastMs > MaxGapMs || T - StartMs >= BlockMs)) {
      Blocks.push_back(Block);
      Open = false;
    }
    if (!Open) {
      Open = true;
      Block.Begin = I;
      StartMs = T;
    }
    // End moves only on usable rows, so a block always ends on one.
    Block.End = I + 1;
    LastMs = T;
  }
  if (Open) Blocks.push_back(Block);
  return Blocks;
}

int AzimuthBinOf(double AngleDeg) {
  const int Bin = static_cast<int>(AzimuthModulo180(AngleDeg) / AzimuthBinWidthDeg);
  // Guards the top edge: a folded angle of 180 would give bin 18.
  return Bin < AzimuthBinCount ? Bin : AzimuthBinCount - 1;
}

double AzimuthCoveredDeg(const std::array<TAzimuthBin, AzimuthBinCount>& Bins) {
  int Covered = 0;
  for (const TAzimuthBin& Bin : Bins)
    if (Bin.Swings >= MinSwingsPerAzimuthBin) ++Covered;
  return Covered * AzimuthBinWidthDeg;
}

std::string AzimuthCoverageReason(double CoveredDeg, std::span<const TStalledSpan> Stalls) {
  char Text[160];
  // On a tie, the first longest stall is kept. If its azimuth is NaN, the generic text is used
  // even when another stall has one.
  const auto Longest = std::max_element(Stalls.begin(), Stalls.end(), [](const TStalledSpan& A, const TStalledSpan& B) {
    return A.ToMs - A.FromMs < B.ToMs - B.FromMs;
  });
  if (Longest != Stalls.end() && std::isfinite(Longest->AzimuthDeg)) {
    std::snprintf(Text, sizeof Text,
                  "the plane stalled near %.0f deg after sweeping %.0f deg: too little azimuth to fit",
                  AzimuthModulo180(Longest->AzimuthDeg), CoveredDeg);
    return Text;
  }
  std::snprintf(Text, sizeof Text, "the plane has turned through %.0f of the %.0f degrees needed", CoveredDeg,
                MinAzimuthCoveredDeg);
  return Text;
}
