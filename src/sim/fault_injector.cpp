/*
 * Decides the faults of a TFaultPlan for each report with one seeded generator. NextSequenceFault
 * picks the numbering fault, and Shape picks silence, dropping, length, corruption and delay, each
 * counted in FCounts. All draws come from FRandom in call order.
 */
#include "sim/fault_injector.h"

#include <algorithm>

TFaultInjector::TFaultInjector(const TFaultPlan& Plan, uint64_t Seed, int TickMicroseconds)
    : FPlan(Plan), FTickMicroseconds(TickMicroseconds), FRandom(Seed) {}

// Probabilities of 0 or 1 decide without drawing, so they leave the random sequence of the other
// faults unchanged.
bool TFaultInjector::Chance(double P) {
  if (P <= 0) return false;
  if (P >= 1) return true;
  return std::uniform_real_distribution<double>(0, 1)(FRandom) < P;
}

size_t TFaultInjector::Uniform(size_t Low, size_t High) {
  return std::uniform_int_distribution<size_t>(Low, High)(FRandom);
}

TSequenceFault TFaultInjector::NextSequenceFault() {
  if (Chance(FPlan.Skip)) {
    ++FCounts.Skipped;
    return TSequenceFault::Skip;
  }
  // Repeat is drawn only when Skip failed. With both at 0.1, 9 % of reports repeat.
  if (Chance(FPlan.Repeat)) {
    ++FCounts.Repeated;
    return TSequenceFault::Repeat;
  }
  return TSequenceFault::None;
}

TReplyPlan TFaultInjector::Shape(const TReportBytes& Report, int64_t RunTicks) {
  TReplyPlan Plan;
  // Silence is checked first and draws nothing. It applies once RunTicks times the tick length, in
  // microseconds, reaches SilenceAfter; with 100 µs ticks, five seconds is 50000 ticks.
  if (FPlan.SilenceAfter && RunTicks * FTickMicroseconds >= FPlan.SilenceAfter->count()) {
    ++FCounts.Silenced;
    Plan.Send = false;
    return Plan;
  }
  if (Chance(FPlan.Drop)) {
    ++FCounts.Dropped;
    Plan.Send = false;
    return Plan;
  }
  Plan.Bytes.assign(Report.begin(), Report.end());
  // Shortening and lengthening exclude each other. A short reply keeps 1 to size minus 1 bytes, so
  // it is never empty.
  if (Chance(FPlan.Short)) {
    ++FCounts.Shortened;
    Plan.Bytes.resize(Uniform(1, Report.size() - 1));
  } else if (Chance(FPlan.Long)) {
    ++FCounts.Lengthened;
    const size_t Extra = Uniform(1, 52);
    for (size_t K = 0; K < Extra; ++K) Plan.Bytes.push_back(static_cast<uint8_t>(Uniform(0, 255)));
  }
  if (Chance(FPlan.Corrupt)) {
    ++FCounts.Corrupted;
    // One to three different bytes, each changed to another value.
    const size_t Count = std::min(Uniform(1, 3), Plan.Bytes.size());
    std::vector<size_t> Changed;
    while (Changed.size() < Count) {
      const size_t At = Uniform(0, Plan.Bytes.size() - 1);
      if (std::find(Changed.begin(), Changed.end(), At) != Changed.end()) continue;
      Changed.push_back(At);
      Plan.Bytes[At] ^= static_cast<uint8_t>(Uniform(1, 255));
    }
  }
  if (Chance(FPlan.Delay)) {
    ++FCounts.Delayed;
    Plan.Delay = FPlan.DelayTime;
  }
  return Plan;
}
