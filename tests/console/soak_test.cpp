// Two simulated hours of a lossy link: every datagram the controller sent is accounted for, no
// swing is recorded twice (but where a corrupted report faked a pass), and memory stays flat.

#include <string>

#include "console_rig.h"
#include "soak_run.h"
#include "support/sanitizers.h"

namespace {

// Under AddressSanitizer the resident set grows with its quarantine of freed memory (up to
// 256 MB), so there it is LeakSanitizer that checks nothing is lost.
#if PRECESSA_UNDER_ASAN
constexpr bool MemoryMeasured = false;
#else
constexpr bool MemoryMeasured = true;
#endif
constexpr long GrowthAllowedKb = 4 * 1024;

TEST(Soak, TwoHoursOfALossyLinkAreAccountedForWithoutDuplicateRecords) {
  EnsureApplication();
  std::string Error;
  const auto Faults = ParseFaultPlan(SoakFaults, Error);
  ASSERT_TRUE(Faults) << Error;
  TSoakRun Run(*Faults);
  Run.RunSeconds(600);
  const long WarmKb = ResidentKb();
  Run.RunSeconds(7200 - 600);
  Run.Drain();
  const TSoakFigures F = Run.Figures();
  const TFaultCounts& C = Run.Simulator().FaultCounts();

  EXPECT_EQ(Run.Errors, 0u);
  EXPECT_GE(F.Exchanges, 80000u);  // two hours of ticks, and the drain's
  EXPECT_EQ(F.Link.Received(), F.Sent);
  EXPECT_EQ(F.Sent, Run.Simulator().Counts().Commands - C.Dropped);  // all answered but the dropped
  EXPECT_EQ(F.Link.IgnoredTooShort, C.Shortened);
  EXPECT_LE(F.Link.IgnoredWrongFirstByte, C.Corrupted);
  EXPECT_GE(F.Link.Late, C.Repeated / 2);
  EXPECT_GT(F.Link.Missed, C.Skipped);

  EXPECT_EQ(F.DuplicateRecords, 0u);
  EXPECT_LT(F.CorruptionRecords, C.Corrupted / 20);
  EXPECT_GT(F.Records, F.ExpectedSwings * 0.8);
  EXPECT_LE(F.Records, F.ExpectedSwings * 1.01);
  if (MemoryMeasured) {
    EXPECT_LT(F.ResidentEndKb - WarmKb, GrowthAllowedKb);
  }

  // The event log tells each late report and the ignored ones, at most once a minute.
  uint64_t LateLines = 0, IgnoredTold = 0, IgnoredLines = 0;
  for (const auto& E : std::filesystem::directory_iterator(Run.LogDir())) {
    if (E.path().extension() != ".event") continue;
    for (const std::string& L : ReadLines(E.path().string())) {
      if (L.size() < 23) continue;
      const std::string Text = L.substr(23);
      if (Text.starts_with("Late Message nr=")) ++LateLines;
      if (Text.starts_with("Ignored ")) {
        ++IgnoredLines;
        IgnoredTold += std::stoull(Text.substr(8));
      }
    }
  }
  EXPECT_EQ(LateLines, F.Link.Late);
  EXPECT_LE(IgnoredLines, 7200u / 60 + 1);
  EXPECT_LE(IgnoredTold, F.Link.Ignored());
  EXPECT_GT(IgnoredTold, F.Link.Ignored() * 9 / 10);
}

}  // namespace
