/*
 * Sorts report sequence numbers, counted modulo 256, into handled, late or a restart of the
 * sequence.
 */
#include "link/report_acceptance.h"

TSequenceVerdict TReportSequence::Judge(uint8_t Number) {
  const uint8_t Behind = static_cast<uint8_t>(FLast - Number);
  // With FLast 10, number 11 gives Behind 255 and is handled; number 10 gives 0 and is late.
  if (!FHaveLast || Behind >= 128) {
    FHaveLast = true;
    FLast = Number;
    FRun = 0;
    return TSequenceVerdict::Handle;
  }
  FRun = FRun > 0 && Number == static_cast<uint8_t>(FRunLast + 1) ? FRun + 1 : 1;
  FRunLast = Number;
  if (FRun < RestartRun) return TSequenceVerdict::Late;
  FLast = Number;
  FRun = 0;
  return TSequenceVerdict::Restart;
}
