// What the length and sequence rules add to decoding a report: the same report decoded with
// (Arg 1) and without (Arg 0) the rules in front, and the rules alone. Compare the medians.

#include <benchmark/benchmark.h>

#include "link/report_acceptance.h"
#include "link/report_decoding.h"
#include "logging/u_logging.h"
#include "support/report_builder.h"
#include "support/temp_dir.h"

namespace {

struct TLinkBench {
  TLinkBench() {
    Logging.PrepareLoggingPath(Dir.Str());
    Logging.NewLogFileNames();
    TReportBuilder R;
    R.Status(0x80030305).Word(ReportOffset::ADC_North, 700).Word(ReportOffset::BME_Temperature, 215);
    R.CopyTo(Image.InMessage);
  }
  TTempDir Dir;
  TSystemClock Clock;
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TMemo Memo;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
  // One sequence lives for the whole run, so each pass is judged against the number it saw on the
  // pass before.
  TReportSequence Sequence;
};

void BM_DecodeReportWithRules(benchmark::State& State) {
  TLinkBench B;
  const bool Rules = State.range(0) != 0;
  for (auto _ : State) {
    uint8_t* Bytes = B.Image.InMessage.data();
    Bytes[ReportOffset::MessageNumber] = B.Image.PrevMessageNumber;  // in sequence
    // Forces the message-number store to count as written, so the rules and the decoder read the
    // new byte.
    benchmark::ClobberMemory();
    if (Rules) {
      // A rejected datagram skips decoding. That pass then times only the rules.
      if (ClassifyDatagram(ReportSize, Bytes[0]) != TDatagramKind::Report) continue;
      if (B.Sequence.Judge(Bytes[ReportOffset::MessageNumber]) == TSequenceVerdict::Late) continue;
    }
    benchmark::DoNotOptimize(DecodeReport(B.Image, B.Logging, B.Memo));
  }
}
BENCHMARK(BM_DecodeReportWithRules)->Arg(0)->Arg(1)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_AcceptanceRules(benchmark::State& State) {
  TReportSequence Sequence;
  uint8_t Number = 0;
  uint8_t FirstByte = InMessageSize;
  for (auto _ : State) {
    // Keeps the compiler from folding the classification of a constant first byte away.
    benchmark::DoNotOptimize(FirstByte);
    const bool Report = ClassifyDatagram(ReportSize, FirstByte) == TDatagramKind::Report;
    // Number wraps from 255 back to 0 as a uint8_t, so the sequence sees 0 to 255 over and over.
    benchmark::DoNotOptimize(Report && Sequence.Judge(Number++) != TSequenceVerdict::Late);
  }
}
BENCHMARK(BM_AcceptanceRules)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace
