#include "sim/dds_clock.h"

#include <algorithm>
#include <cmath>

void TDdsClock::Configure(uint32_t Word, uint16_t DividerT5, uint16_t DividerFinal, int64_t Now) {
  const bool WasRunning = Running();
  if (Word == 0 || DividerT5 == 0 || DividerFinal == 0) {
    FPeriod = 0;
    return;
  }
  // Output frequency Word * Xtal / 2^28, divided twice; the period in the timer's ticks, at
  // least one tick (the timer cannot see a faster clock).
  const double Hz = static_cast<double>(Word) * FXtalHz / 268435456.0 / DividerT5 / DividerFinal;
  const double Period = std::max(1.0, FTicksPerSecond / Hz);
  if (WasRunning && Period == FPeriod) return;
  FPeriod = Period;
  FNextEdge = static_cast<double>(WasRunning ? FLastEdge : Now) + FPeriod;
}

int64_t TDdsClock::CrossEdgesUpTo(int64_t To) {
  if (!Running() || FNextEdge > static_cast<double>(To)) return 0;
  const double N = std::floor((static_cast<double>(To) - FNextEdge) / FPeriod) + 1;
  FLastEdge = static_cast<int64_t>(std::ceil(FNextEdge + (N - 1) * FPeriod));
  FNextEdge += N * FPeriod;
  return static_cast<int64_t>(N);
}
