// The precise swing row the console writes beside the data log at every swing record: formatting
// one row must cost at most 2 microseconds.

#include <benchmark/benchmark.h>

#include <string>

#include "logging/swing_row.h"

namespace {

void BM_FormatSwingRow(benchmark::State& State) {
  TSwingRow Row;
  Row.RealTimeMs = 1797460201234;
  Row.UtcOffsetMinutes = 60;
  Row.AngleDeg = 123.4564;
  Row.SemiMajorMm = 229.876;
  Row.SemiMinorMm = -0.4349;
  Row.PeriodS = 4.0123456;
  Row.AmplitudeMm = 230.126;
  Row.AmplitudeSource = TAmplitudeSource::Rim;
  Row.TemperatureC = 21.5;
  Row.HumidityPct = 45.25;
  Row.PressureHPa = 1013.2;
  for (auto _ : State) {
    std::string Line = FormatSwingRow(Row);
    benchmark::DoNotOptimize(Line);
    Row.RealTimeMs += 4000;
    Row.AngleDeg += 0.0131;
  }
}
BENCHMARK(BM_FormatSwingRow)->Unit(benchmark::kNanosecond);

}  // namespace
