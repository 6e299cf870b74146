// Decoding one report, formatting one data record, and appending one log line.

#include <benchmark/benchmark.h>

#include "link/report_decoding.h"
#include "logging/u_logging.h"
#include "support/report_builder.h"
#include "support/temp_dir.h"

namespace {

// Logging is declared after TimeStrings, Image and TbxLogFileName, which it takes at construction.
// Its path and file names are set before any benchmark appends a line.
struct TBenchLogs {
  TBenchLogs() {
    Logging.PrepareLoggingPath(Dir.Str());
    Logging.NewLogFileNames();
  }
  TTempDir Dir;
  TSystemClock Clock;
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TMemo Memo;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
};

void BM_DecodeReport(benchmark::State& State) {
  TBenchLogs B;
  TReportBuilder R;
  R.Status(0x80030305).Word(ReportOffset::ADC_North, 700).Word(ReportOffset::BME_Temperature, 215);
  // The report bytes are copied once. Every pass decodes the same report, with only its message
  // number rewritten.
  R.CopyTo(B.Image.InMessage);
  for (auto _ : State) {
    B.Image.InMessage[ReportOffset::MessageNumber] = B.Image.PrevMessageNumber;  // in sequence
    benchmark::DoNotOptimize(DecodeReport(B.Image, B.Logging, B.Memo));
  }
}
BENCHMARK(BM_DecodeReport);

void BM_FormatDataRecord(benchmark::State& State) {
  TBenchLogs B;
  B.Image.Status = 0x80000305;
  B.Image.EllipseMinorAxis_mm = 12.5;
  B.Image.EllipseMajorAxis_mm = 231.4;
  B.Image.PrecessionAngle_Degrees = -47.2;
  B.Image.QAmplitudeX = 0.0153;
  B.Image.QAngleY = -1.65;
  B.Image.BME_Temperature = -55;
  // The negative and fractional values make each pass format signs and decimals.
  for (auto _ : State) benchmark::DoNotOptimize(B.Logging.FormatDataRecord());
}
BENCHMARK(BM_FormatDataRecord);

void BM_AppendLogLine(benchmark::State& State) {
  TBenchLogs B;
  // The same line is appended every pass, so the log file grows by one line per iteration.
  for (auto _ : State) B.Logging.AddToPMSLog(" *,   65,  1234,  700,  702,  699,  701");
}
BENCHMARK(BM_AppendLogLine);

}  // namespace
