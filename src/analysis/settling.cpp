#include "analysis/settling.h"

#include <algorithm>
#include <cmath>

int SettlingSwings(double Factor, double Share) {
  if (std::isnan(Factor) || Factor >= 2.0) return NeverSettles;
  if (Factor <= 0.0) return 0;
  if (!(Share > 0.0 && Share < 1.0)) Share = SettledShare;
  const double Left = std::fabs(1.0 - Factor);
  if (Left == 0.0) return 1;
  // A factor so small that the average does not move in double precision never settles.
  if (Left >= 1.0) return NeverSettles;
  const double Swings = std::ceil(std::log(Share) / std::log(Left) - 1e-9);
  return !(Swings < NeverSettles) ? NeverSettles : std::max(1, static_cast<int>(Swings));
}

int SettlingSwings(double ZeroFactor, double FarthestFactor, double EllipseFactor, double Share) {
  return std::max(
      {SettlingSwings(ZeroFactor, Share), SettlingSwings(FarthestFactor, Share), SettlingSwings(EllipseFactor, Share)});
}

TSettlingTracker::TSettlingTracker(int Swings, int MissedSwingsForGap)
    : FSwings(Swings < 0 ? 0 : Swings), FMissedForGap(MissedSwingsForGap < 1 ? 1 : MissedSwingsForGap) {
  Restart();
}

void TSettlingTracker::Restart() {
  FSince = 0;
}

bool TSettlingTracker::Swing(double TimeS, double PeriodS) {
  if (std::isfinite(PeriodS) && PeriodS > 0) FPeriodS = PeriodS;
  if (std::isfinite(TimeS)) {
    // More than the gap's missed swings plus half a period after the last record.
    if (FTimed && std::isfinite(FPeriodS) && TimeS - FLastS > (FMissedForGap + 0.5) * FPeriodS) Restart();
    FTimed = true;
    FLastS = TimeS;
  }
  const bool Settles = FSince < FSwings;
  if (FSince < NeverSettles) ++FSince;
  return Settles;
}
