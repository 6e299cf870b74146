#include "analysis/suspension_blocks.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "analysis/azimuth_sine.h"
#include "analysis/suspension_figures.h"

bool UsableSwingRow(const TSwingRow& Row) {
  return !Row.Settling && std::isfinite(Row.AngleDeg);
}

std::vector<TRowBlock> SplitSwingRows(std::span<const TSwingRow> Rows, double BlockSeconds) {
  std::vector<TRowBlock> Blocks;
  const int64_t MaxGapMs = static_cast<int64_t>(MaxSwingGapSeconds * 1000);
  const int64_t BlockMs = static_cast<int64_t>(BlockSeconds * 1000);
  bool Open = false;
  TRowBlock Block;
  int64_t StartMs = 0;
  int64_t LastMs = 0;
  for (size_t I = 0; I < Rows.size(); ++I) {
    const TSwingRow& Row = Rows[I];
    if (!UsableSwingRow(Row)) {
      // A settling swing ends the stretch; a single broken record inside it does not.
      if (Row.Settling && Open) {
        Blocks.push_back(Block);
        Open = false;
      }
      continue;
    }
    const int64_t T = Row.RealTimeMs;
    if (Open && (T <= LastMs || T - LastMs > MaxGapMs || T - StartMs >= BlockMs)) {
      Blocks.push_back(Block);
      Open = false;
    }
    if (!Open) {
      Open = true;
      Block.Begin = I;
      StartMs = T;
    }
    Block.End = I + 1;
    LastMs = T;
  }
  if (Open) Blocks.push_back(Block);
  return Blocks;
}

int AzimuthBinOf(double AngleDeg) {
  const int Bin = static_cast<int>(AzimuthModulo180(AngleDeg) / AzimuthBinWidthDeg);
  return Bin < AzimuthBinCount ? Bin : AzimuthBinCount - 1;
}

double AzimuthCoveredDeg(const std::array<TAzimuthBin, AzimuthBinCount>& Bins) {
  int Covered = 0;
  for (const TAzimuthBin& Bin : Bins)
    if (Bin.Swings >= MinSwingsPerAzimuthBin) ++Covered;
  return Covered * AzimuthBinWidthDeg;
}

std::string AzimuthCoverageReason(double CoveredDeg) {
  char Text[128];
  std::snprintf(Text, sizeof Text, "the plane has turned through %.0f of the %.0f degrees needed", CoveredDeg,
                MinAzimuthCoveredDeg);
  return Text;
}
