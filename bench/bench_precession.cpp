// The precession figures at a swing record: one new swing into all four spans and the figures
// of all four refitted. The work must not grow with the length of the run, so the same swing is
// timed after an hour, a day and a month of swings.

#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/precession_tracker.h"

namespace {

constexpr double SwingPeriod = 4.0;

double Angle(double T) {
  return std::remainder(30 - 11.85 * T / 3600 + 0.2 * std::sin(T / 13), 180.0);
}

// A swing record whose ellipse opens and closes over hours, as an anisotropic support makes it:
// the ellipse's factor is fitted and its error found by leaving out one block at a time.
TSwingSample Swing(double T) {
  TSwingSample S;
  S.TimeS = T;
  S.AngleDeg = Angle(T);
  S.SemiMajorMm = 230;
  S.AmplitudeMm = 229.5;
  S.SemiMinorMm = 2.0 * std::sin(T / 5000) + 0.1 * std::sin(T / 7);
  S.PeriodS = SwingPeriod;
  return S;
}

void BM_PrecessionSwingUpdate(benchmark::State& State) {
  const double RunSeconds = static_cast<double>(State.range(0)) * 3600;
  TPrecessionTracker Tracker;
  Tracker.Start(0);
  double T = 0;
  for (; T < RunSeconds; T += SwingPeriod) Tracker.AddSwing(T, Angle(T), 0.01);
  TPrecessionFigures Figures;
  for (auto _ : State) {
    Tracker.AddSwing(T, Angle(T), 0.01);
    Tracker.Fill(Figures, 52.0);
    benchmark::DoNotOptimize(Figures);
    T += SwingPeriod;
  }
  State.counters["swings_before"] = RunSeconds / SwingPeriod;
}
// An hour, a day and a month of swings before the timed ones.
BENCHMARK(BM_PrecessionSwingUpdate)->Arg(1)->Arg(24)->Arg(30 * 24)->Unit(benchmark::kMicrosecond);

// The same with swing records whose ellipse varies beyond its noise: the ellipse's terms are
// fitted in every span at every swing.
void BM_PrecessionSwingUpdateEllipse(benchmark::State& State) {
  const double RunSeconds = static_cast<double>(State.range(0)) * 3600;
  TPrecessionTracker Tracker;
  Tracker.Start(0);
  double T = 0;
  for (; T < RunSeconds; T += SwingPeriod) Tracker.AddSwing(Swing(T), 52.0);
  TPrecessionFigures Figures;
  for (auto _ : State) {
    Tracker.AddSwing(Swing(T), 52.0);
    Tracker.Fill(Figures, 52.0);
    benchmark::DoNotOptimize(Figures);
    T += SwingPeriod;
  }
  State.counters["swings_before"] = RunSeconds / SwingPeriod;
}
BENCHMARK(BM_PrecessionSwingUpdateEllipse)->Arg(1)->Arg(24)->Arg(30 * 24)->Unit(benchmark::kMicrosecond);

}  // namespace
