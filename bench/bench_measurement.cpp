// One report through ProcessInMessage: decoding, handling, position processing, quadrature and
// the compass point drawn into the window's backing image. The reports walk the bob through a
// swing without its centre passes, so no log line is written and the time display is not
// repainted.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "link/report_decoding.h"
#include "support/report_builder.h"
#include "support/report_handling_units.h"

namespace {

// None leaves the compass uninitialised. Persistent keeps earlier points, while Erasing clears
// Persistence.
enum class TDrawing { None, Persistent, Erasing };

// Logging, Compass, Canvas, P, F, Image, Handling and PositionPresenter all come from the base
// units.
struct TBenchMeasurement : TReportHandlingUnits<TSystemClock> {
  explicit TBenchMeasurement(TDrawing Drawing) {
    Logging.PrepareLoggingPath(Dir.Str());
    Logging.NewLogFileNames();
    if (Drawing != TDrawing::None) Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
    P.Persistence = Drawing != TDrawing::Erasing;
    P.Drive_SyncMode = Drive_SyncByCenter_Cap;
    P.AutoZeroPositionData = true;
    F.TbxCompassScale.Text = "320";
    F.TbxPMSZeroAverageFactor.Text = "0.1";
    F.CbxShowFarestBlip.SetChecked(true);
    Image.PeriodTime_Ticks = 40000;

    // One swing along 30 degrees, 40 reports, without the two centre-pass reports.
    namespace O = ReportOffset;
    // K = 0 and K = 20 are skipped, which leaves 38 reports. At K = 10, Pos is 0.4 and NS is 0.2,
    // giving North 840 and South 560; East is truncated to 942.
    for (int K = 0; K < 40; ++K) {
      if (K % 20 == 0) continue;
      const double Pos = 0.4 * std::sin(2 * std::numbers::pi * K / 40);
      const double NS = Pos * 0.5;
      const double EW = Pos * std::cos(std::numbers::pi / 6);
      TReportBuilder R;
      // The first half of the swing carries sbHalfSwing. PositionCounter restarts every 20
      // reports, so K = 21 gives 1000.
      R.Status(sbHaveSync | (K < 20 ? sbHalfSwing : 0u))
          .Word(O::ADC_North, static_cast<uint16_t>(700 * (1 + NS)))
          .Word(O::ADC_South, static_cast<uint16_t>(700 * (1 - NS)))
          .Word(O::ADC_East, static_cast<uint16_t>(700 * (1 + EW)))
          .Word(O::ADC_West, static_cast<uint16_t>(700 * (1 - EW)))
          .Word(O::PositionCounter, static_cast<uint16_t>((K % 20) * 1000))
          .Word(O::BME_Temperature, 215)
          .Word(O::BME_Baro, 10132)
          .Byte(O::BME_Hygro, 45);
      Reports.push_back(R);
    }
  }

  void ProcessNext() {
    Reports[Next].CopyTo(Image.InMessage);
    // Copying the stored bytes brings back their old number, so it is set to PrevMessageNumber to
    // keep each report in sequence.
    Image.InMessage[ReportOffset::MessageNumber] = Image.PrevMessageNumber;
    // Changed fields are read before processing, so the scale and zero factor set in the
    // constructor take effect.
    PositionPresenter.ReadChangedFields();
    Handling.ProcessInMessage();
    // Next wraps after the 38th report, replaying the swing.
    Next = (Next + 1) % Reports.size();
  }

  std::vector<TReportBuilder> Reports;
  size_t Next = 0;
};

void Run(benchmark::State& State, TDrawing Drawing) {
  TBenchMeasurement B(Drawing);
  for (auto _ : State) {
    B.ProcessNext();
    benchmark::DoNotOptimize(B.Image.QAmplitudeX);
  }
}

void BM_ProcessInMessage(benchmark::State& State) {
  Run(State, TDrawing::Persistent);
}
void BM_ProcessInMessage_NoDrawing(benchmark::State& State) {
  Run(State, TDrawing::None);
}
void BM_ProcessInMessage_ErasingPreviousPoint(benchmark::State& State) {
  Run(State, TDrawing::Erasing);
}

// The five repetitions are reported only as mean, median and spread.
BENCHMARK(BM_ProcessInMessage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessInMessage_NoDrawing)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessInMessage_ErasingPreviousPoint)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
