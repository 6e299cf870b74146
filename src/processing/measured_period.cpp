/*
 * Returns the first of the three measured periods, in the order listed, that lies between 0.5 and
 * 60 s; e.g. at 10000 ticks per second, 40000 ticks (4 s) is taken.
 */
#include "processing/measured_period.h"

uint32_t MeasuredPeriodTicks(const TProcessImage& I, double TicksPerSecond) {
  for (const uint32_t Ticks : {I.PeriodTime_Ticks, I.PeriodTime_Mag_Ticks, I.PeriodTime_Cap_Ticks}) {
    const double Seconds = Ticks / TicksPerSecond;
    if (Seconds >= 0.5 && Seconds <= 60) return Ticks;
  }
  return 0;
}
