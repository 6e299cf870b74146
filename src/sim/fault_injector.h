#pragma once
// Applies the faults asked for to the replies, with random choices from a seed: the same seed
// and the same commands give the same faults.

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "sim/bob_controller.h"
#include "sim/fault_plan.h"
#include "sim/report_encoding.h"

struct TFaultCounts {
  uint64_t Dropped = 0;
  uint64_t Shortened = 0;
  uint64_t Lengthened = 0;
  uint64_t Corrupted = 0;
  uint64_t Skipped = 0;
  uint64_t Repeated = 0;
  uint64_t Delayed = 0;
  uint64_t Silenced = 0;
};

// What to send for one report.
struct TReplyPlan {
  bool Send = true;
  std::vector<uint8_t> Bytes;
  std::chrono::microseconds Delay{0};
};

class TFaultInjector {
 public:
  // TickMicroseconds: the length of the controller's ticks that Shape is given.
  TFaultInjector(const TFaultPlan& Plan, uint64_t Seed, int TickMicroseconds = 100);

  // The numbering of the next report: plain, one number skipped, or the previous number again.
  TSequenceFault NextSequenceFault();
  // The datagram to send for Report, if any, after RunTicks of the controller's running.
  TReplyPlan Shape(const TReportBytes& Report, int64_t RunTicks);

  const TFaultCounts& Counts() const { return FCounts; }

 private:
  bool Chance(double P);
  size_t Uniform(size_t Low, size_t High);  // inclusive

  TFaultPlan FPlan;
  int64_t FTickMicroseconds;
  std::mt19937_64 FRandom;
  TFaultCounts FCounts;
};
