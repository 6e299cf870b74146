#pragma once
// The resonance drive's clock: a DDS with a 28-bit frequency word on a crystal, then two
// dividers. Each edge of the divided clock may time a drive pulse.

#include <cstdint>

class TDdsClock {
 public:
  // TicksPerSecond: the rate of the controller's timer, whose ticks the edges fall on.
  explicit TDdsClock(double XtalHz = 25e6, double TicksPerSecond = 10000)
      : FXtalHz(XtalHz), FTicksPerSecond(TicksPerSecond) {}

  // A new word or dividers; the phase carries on from the last edge. A zero word or divider
  // stops the clock.
  void Configure(uint32_t Word, uint16_t DividerT5, uint16_t DividerFinal, int64_t Now);
  // The next edge at tick T (to line the clock up with a centre pass).
  void AlignTo(int64_t T) { FNextEdge = static_cast<double>(T); }

  bool Running() const { return FPeriod > 0; }
  double PeriodTicks() const { return FPeriod; }
  // Passes the edges up to tick To; returns how many there were. Edges fall on whole ticks.
  int64_t CrossEdgesUpTo(int64_t To);
  int64_t LastEdge() const { return FLastEdge; }

 private:
  double FXtalHz;
  double FTicksPerSecond;
  double FPeriod = 0;    // ticks; 0 while stopped
  double FNextEdge = 0;  // ticks
  int64_t FLastEdge = 0;
};
