// The suspension's figures over a year of precise swing records (7.9 million swings of four
// seconds): the rate against the azimuth, the anisotropy and the thermal fit in one call. The
// records come from a quick model of the swing's envelope: the plane turning by Foucault's and
// Airy's laws, the minor axis grown by a 10 ppm split and damped in half an hour, the period
// following a daily temperature swing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/suspension_fit.h"

namespace {

std::vector<TSwingRow> YearOfSwings() {
  constexpr double Period = 4.0;
  constexpr double Rad = std::numbers::pi / 180;
  const int64_t Count = static_cast<int64_t>(365.25 * 86400 / Period);
  std::vector<TSwingRow> Rows(static_cast<size_t>(Count));
  double Theta = 30, Minor = 0;
  uint64_t Random = 88172645463325252ull;
  auto Jitter = [&Random] {  // about -1..1
    Random ^= Random << 13, Random ^= Random >> 7, Random ^= Random << 17;
    return static_cast<double>(Random >> 11) / 4503599627370496.0 - 1.0;
  };
  for (int64_t I = 0; I < Count; ++I) {
    const double T = static_cast<double>(I) * Period;
    const double Temperature = 21.5 + 1.5 * std::sin(2 * std::numbers::pi * T / 86400);
    const double Airy = 0.375 * (2 * std::numbers::pi / Period) * 0.230 * Minor / 1000 / (3.97 * 3.97) / Rad * 3600;
    Theta += (-11.85 + Airy) * Period / 3600;
    Minor += (10e-6 * std::numbers::pi / Period * 230 * std::sin(2 * (Theta - 20) * Rad) - Minor / 1800) * Period +
             0.02 * Jitter();
    TSwingRow& Row = Rows[static_cast<size_t>(I)];
    Row.RealTimeMs = 1780000000000 + static_cast<int64_t>(T * 1000);
    Row.AngleDeg = std::fmod(std::fmod(Theta + 0.05 * Jitter(), 180.0) + 180.0, 180.0);
    Row.SemiMajorMm = 230 + 0.2 * Jitter();
    Row.SemiMinorMm = Minor + 0.2 * Jitter();
    Row.PeriodS = Period * (1 + 8.5e-6 * (Temperature - 21.5)) + 10e-6 * Jitter();
    Row.TemperatureC = std::nearbyint(Temperature * 10) / 10;
    Row.Settling = I < 20;
  }
  return Rows;
}

void BM_SuspensionFitOverAYear(benchmark::State& State) {
  static const std::vector<TSwingRow> Rows = YearOfSwings();
  for (auto _ : State) {
    TSuspensionFigures Figures = FitSuspension(Rows);
    benchmark::DoNotOptimize(Figures);
  }
  State.counters["swings"] = static_cast<double>(Rows.size());
}
BENCHMARK(BM_SuspensionFitOverAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
