#include <algorithm>
#include <string>
#include <vector>

#include "simulated_rig.h"

namespace {

size_t Gaps(const std::vector<uint8_t>& Numbers) {
  size_t N = Numbers.empty() || Numbers[0] == 0 ? 0 : 1;  // the first report is expected as 0
  for (size_t K = 1; K < Numbers.size(); ++K)
    if (Numbers[K] != static_cast<uint8_t>(Numbers[K - 1] + 1)) ++N;
  return N;
}

// A controller that drops, delays, cuts, lengthens and corrupts its reports, skips and repeats
// sequence numbers and finally falls silent: the console exchanges on every tick, decodes only
// whole reports, handles none twice, and writes one missed-message line for every forward gap it
// sees (a jump back to a restarted count gets its own line instead).
TEST(FaultyController, NeverStopsTheConsoleAndEveryGapIsLogged) {
  std::string Error;
  const auto Faults = ParseFaultPlan(
      "drop=0.05,short=0.03,long=0.03,corrupt=0.03,skip=0.03,repeat=0.03,delay=0.03:150ms,silence-after=480s", Error);
  ASSERT_TRUE(Faults) << Error;
  TPendulumOptions P;
  TSimulatedRun Run(P, *Faults, 7);
  std::vector<std::string> Errors;
  Run.Console.OnError = [&](const std::string& E) { Errors.push_back(E); };
  Run.RunSeconds(600);

  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Run.Schedule.SendTicks(), 6666u);
  EXPECT_EQ(Run.Console.Image().OutCount, static_cast<uint8_t>(6666));
  const TFaultCounts& F = Run.Simulator->FaultCounts();
  EXPECT_GT(F.Dropped, 0u);
  EXPECT_GT(F.Shortened, 0u);
  EXPECT_GT(F.Lengthened, 0u);
  EXPECT_GT(F.Corrupted, 0u);
  EXPECT_GT(F.Skipped, 0u);
  EXPECT_GT(F.Repeated, 0u);
  EXPECT_GT(F.Silenced, 0u);

  // Reports accepted: fewer than the ticks, and none after the controller fell silent.
  EXPECT_LT(Run.Numbers.size(), 480u / 0.09);
  EXPECT_GT(Run.Numbers.size(), 3000u);
  EXPECT_EQ(Run.Console.Form().TbxInMessageLength.Text, "  0");

  const auto Events = Run.Events();
  const size_t Lines = static_cast<size_t>(std::count_if(
      Events.begin(), Events.end(), [](const std::string& E) { return E.starts_with("Missed Message"); }));
  const size_t Restarts = static_cast<size_t>(std::count_if(
      Events.begin(), Events.end(), [](const std::string& E) { return E.starts_with("Sequence restarted"); }));
  EXPECT_EQ(Lines + Restarts, Gaps(Run.Numbers));
  EXPECT_GT(Lines, 100u);
  const size_t LateLines = static_cast<size_t>(
      std::count_if(Events.begin(), Events.end(), [](const std::string& E) { return E.starts_with("Late Message"); }));
  EXPECT_EQ(LateLines, Run.Console.Accounting().Late);
  EXPECT_GE(LateLines, F.Repeated / 2);
  EXPECT_EQ(Run.Console.Accounting().Handled, Run.Numbers.size());
  // The swing went on being measured between the faults: 480 s of talk make at most 120 swings,
  // and the faults (late reports included, which are not handled) cost some of them.
  EXPECT_GT(Run.Records().size(), 90u);
}

}  // namespace
