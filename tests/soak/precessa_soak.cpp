// precessa-soak: the console against the simulated controller with every fault, at simulated
// time as fast as the exchanges allow, for a number of simulated days (a week unless told
// otherwise); prints the run's figures. Usage: precessa-soak [DAYS [SEED [FAULTS]]], FAULTS as
// precessa-bobsim --fault takes them.

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/soak_run.h"
#include "sim/fault_plan.h"

int main(int Argc, char** Argv) {
  QGuiApplication App(Argc, Argv);
  // atof returns 0 for text that is not a number, and !(Days > 0) also rejects NaN, so both print
  // the usage line.
  const double Days = Argc > 1 ? std::atof(Argv[1]) : 7.0;
  const uint64_t Seed = Argc > 2 ? std::strtoull(Argv[2], nullptr, 10) : 11;
  if (!(Days > 0)) {
    std::fprintf(stderr, "usage: %s [DAYS [SEED [FAULTS]]]\n", Argv[0]);
    return 2;
  }
  std::string Error;
  // Without a third argument the run uses the built-in SoakFaults plan.
  const char* FaultText = Argc > 3 ? Argv[3] : SoakFaults;
  const auto Faults = ParseFaultPlan(FaultText, Error);
  if (!Faults) {
    std::fprintf(stderr, "%s\n", Error.c_str());
    return 2;
  }

  const auto Started = std::chrono::steady_clock::now();
  TSoakRun Run(*Faults, Seed);
  std::printf("soak: %.2f simulated days, faults %s, seed %llu\n", Days, FaultText,
              static_cast<unsigned long long>(Seed));
  const double Seconds = Days * 86400;
  // Runs in hour-long steps, the last one cut to what remains: 1.5 days gives 36 steps. The memory
  // line prints only when the hour count reaches a multiple of 24, so a half-day run prints none.
  for (double Done = 0; Done < Seconds; Done += 3600) {
    Run.RunSeconds(std::min(3600.0, Seconds - Done));
    const double Hours = (Done + 3600) / 3600;
    if (static_cast<int>(Hours) % 24 == 0) {
      std::printf("  day %3.0f: %ld kB resident\n", Hours / 24, ResidentKb());
      std::fflush(stdout);
    }
  }
  Run.Drain();
  const TSoakFigures F = Run.Figures();
  const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Started).count();
  const TFaultCounts& C = Run.Simulator().FaultCounts();

  std::printf("exchanges              %llu (%.0f per second of wall time, %.0f s)\n",
              static_cast<unsigned long long>(F.Exchanges), static_cast<double>(F.Exchanges) / Wall, Wall);
  std::printf(
      "datagrams sent         %llu (faults: %llu dropped, %llu short, %llu long, %llu corrupt, %llu skipped, "
      "%llu repeated, %llu delayed)\n",
      static_cast<unsigned long long>(F.Sent), static_cast<unsigned long long>(C.Dropped),
      static_cast<unsigned long long>(C.Shortened), static_cast<unsigned long long>(C.Lengthened),
      static_cast<unsigned long long>(C.Corrupted), static_cast<unsigned long long>(C.Skipped),
      static_cast<unsigned long long>(C.Repeated), static_cast<unsigned long long>(C.Delayed));
  std::printf(
      "datagrams received     %llu: %llu handled, %llu late, %llu ignored (%llu too short, %llu wrong first "
      "byte)\n",
      static_cast<unsigned long long>(F.Link.Received()), static_cast<unsigned long long>(F.Link.Handled),
      static_cast<unsigned long long>(F.Link.Late), static_cast<unsigned long long>(F.Link.Ignored()),
      static_cast<unsigned long long>(F.Link.IgnoredTooShort),
      static_cast<unsigned long long>(F.Link.IgnoredWrongFirstByte));
  std::printf("reports missed         %llu\n", static_cast<unsigned long long>(F.Link.Missed));
  std::printf("swing records          %llu, %llu duplicated, %llu more made by corrupted reports\n",
              static_cast<unsigned long long>(F.Records), static_cast<unsigned long long>(F.DuplicateRecords),
              static_cast<unsigned long long>(F.CorruptionRecords));
  // 1.0 means exactly one record per expected swing.
  std::printf("records per swing      %.4f (%.0f swings expected)\n", static_cast<double>(F.Records) / F.ExpectedSwings,
              F.ExpectedSwings);
  std::printf("resident memory        %ld kB at start, %ld kB at end\n", F.ResidentStartKb, F.ResidentEndKb);
  std::printf("log bytes              %ju\n", F.LogBytes);
  std::printf("console errors         %llu\n", static_cast<unsigned long long>(Run.Errors));
  // The run is balanced when each datagram sent was received as handled, late or ignored, with
  // none unaccounted for.
  const bool Balanced = F.Link.Received() == F.Sent;
  std::printf("accounting             %s\n",
              Balanced ? "every datagram sent is handled, late or ignored" : "DATAGRAMS UNACCOUNTED FOR");
  // The run exits with 0 only if the accounting balanced, no record was duplicated and the console
  // logged no error. It exits with 1 otherwise, and bad arguments gave 2 earlier.
  return Balanced && F.DuplicateRecords == 0 && Run.Errors == 0 ? 0 : 1;
}
