// Drawing the time display with all twelve traces, one compass blip, and the two screenshots.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "displays/canvas_qt.h"
#include "displays/u_compass.h"
#include "displays/u_timedisplay.h"
#include "support/temp_dir.h"

#include "bench_support.h"

namespace {

// Every canvas in this file gets this one background colour.
constexpr TColor SkyBlue = 0xA6CAF0;

// A time display with every trace selected and filled with a wandering signal.
struct TBenchTimeDisplay {
  // Each checkbox and one button of each radio group are set before TimeDisplay_Init, so every
  // timed refresh draws the full set of traces on the quarter span.
  TBenchTimeDisplay() {
    EnsureGuiApplication();
    Logging.PrepareLoggingPath(Dir.Str());
    for (TCheckBox* B : {&CbxShowHours, &CbxShowPrecessionAngle, &CbxShowMinorAxis, &CbxShowMajorAxis, &CbxShowAC_Mag,
                         &CbxShowAC_Cap, &CbxShowCenterWidth_Cap, &CbxShowDriveStrength})
      B->SetChecked(true);
    RBMemoShowTDiffCenter_Mag.SetChecked(true);
    RB1Quarter.SetChecked(true);
    Panel.TimeDisplay_Init();
    // Entries 0 and 1 of each trace are left as TimeDisplay_Init made them. The rest get values
    // from -150 to 149 that differ per trace: for trace 1, entry 2 is (14 + 31) % 300 - 150 =
    // -105.
    for (size_t K = 0; K < Panel.Trace.size(); ++K) {
      for (size_t I = 2; I < Panel.Trace[K].size(); ++I) {
        Panel.Trace[K][I] = static_cast<int32_t>((I * 7 + K * 31) % 300) - 150;
      }
    }
  }
  TTempDir Dir;
  TSystemClock Clock;
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};
  TCheckBox CbxShowHours, CbxShowPrecessionAngle, CbxShowMinorAxis, CbxShowMajorAxis;
  TRadioButton RBMemoShowTDiffCenter_Mag, RBMemoShowTDiffCenter_Cap, RBMemoShowTDiffRim1_Mag, RBMemoShowADiffRim1_Mag;
  TCheckBox CbxShowAC_Mag, CbxShowAC_Cap, CbxShowCenterWidth_Cap, CbxShowDriveStrength;
  TRadioButton Rb5hour, RB1hour, RB1Quarter;
  // Panel is declared last because members are built in declaration order. It holds references to
  // the canvas, the controls, Image, TimeStrings and Logging, so all of these must already exist
  // when it is constructed.
  TTimeDisplayPanel Panel{
      Canvas,
      {CbxShowHours, CbxShowPrecessionAngle, CbxShowMinorAxis, CbxShowMajorAxis, RBMemoShowTDiffCenter_Mag,
       RBMemoShowTDiffCenter_Cap, RBMemoShowTDiffRim1_Mag, RBMemoShowADiffRim1_Mag, CbxShowAC_Mag, CbxShowAC_Cap,
       CbxShowCenterWidth_Cap, CbxShowDriveStrength, Rb5hour, RB1hour, RB1Quarter},
      Image,
      TimeStrings,
      Logging};
};

// Nothing changes between passes, so each pass redraws the same traces.
void BM_TimeDisplay_Refresh(benchmark::State& State) {
  TBenchTimeDisplay B;
  for (auto _ : State) B.Panel.TimeDisplay_Refresh();
}
BENCHMARK(BM_TimeDisplay_Refresh)->Unit(benchmark::kMicrosecond);

void BM_Compass_PlotPoint(benchmark::State& State) {
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, SkyBlue);
  TCompass Compass;
  Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  int32_t X = 0;
  for (auto _ : State) {
    // X % 300 - 150 sweeps the blip from -150 to 149 along one axis at a fixed 40 on the other,
    // then starts over. X = 300 gives -150 again.
    Compass.PlotPoint(X % 300 - 150, 40, 2, 0xFF0000);
    ++X;
  }
}
BENCHMARK(BM_Compass_PlotPoint);

void BM_TimeDisplay_SavePng(benchmark::State& State) {
  TBenchTimeDisplay B;
  // One refresh before timing makes sure the saved image holds the traces. Each pass overwrites
  // the same file.
  B.Panel.TimeDisplay_Refresh();
  for (auto _ : State) B.Panel.TimeDisplay.SaveImageToFile(B.Dir.Str() + "TimeDisplay");
}
BENCHMARK(BM_TimeDisplay_SavePng)->Unit(benchmark::kMillisecond);

void BM_Compass_SavePng(benchmark::State& State) {
  TTempDir Dir;
  TQtCanvas Canvas(MainWindowClientWidth, MainWindowClientHeight, SkyBlue);
  TCompass Compass;
  Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  // Scatters 400 boxes so the saved image is not blank. I = 1 lands at (-149, -143).
  for (int32_t I = 0; I < 400; ++I) Compass.PlotFilledBox(I % 300 - 150, (I * 7) % 300 - 150, 2, 0xFFFF00);
  for (auto _ : State) Compass.SaveImageToFile(Dir.Str() + "Compass");
}
BENCHMARK(BM_Compass_SavePng)->Unit(benchmark::kMillisecond);

}  // namespace
