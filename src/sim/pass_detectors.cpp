/*
 * Pass-window logic for the centre detector and the rim channels, in ticks. Each CheckMissed
 * closes a window that has run out, and OnPass or OnCrossing accepts an event only inside [start,
 * missed].
 */
#include "sim/pass_detectors.h"

#include <algorithm>

void TCenterDetector::Configure(bool Enabled, uint16_t Start, uint16_t Missed) {
  // Only a change from off to on drops the lock; reconfiguring a detector that is already on keeps
  // tracking.
  if (Enabled && !FEnabled) FTracking = false;
  FEnabled = Enabled;
  FStart = Start;
  FMissed = Missed;
}

void TCenterDetector::Restart(int64_t Now) {
  FTracking = false;
  FLast = Now;
  FPassTime = 0;
}

TPassOutcome TCenterDetector::CheckMissed(int64_t Now) {
  // A pass exactly at FMissed ticks still counts; Missed comes only after that.
  if (!FEnabled || !FTracking || Now - FLast <= FMissed) return TPassOutcome::None;
  FTracking = false;
  return TPassOutcome::Missed;
}

TPassOutcome TCenterDetector::OnPass(int64_t T) {
  if (!FEnabled) return TPassOutcome::None;
  const int64_t Elapsed = T - FLast;
  // Example with start 100 and missed 500. Restart(0), then a pass at 50, which is untracked and
  // taken with PassTime 50. A pass at 120 (70 ticks) is then ignored, and one at 200 (150 ticks)
  // is accepted.
  if (FTracking && (Elapsed < FStart || Elapsed > FMissed)) return TPassOutcome::None;
  FTracking = true;
  FPassTime = Ticks16(Elapsed);
  FLast = T;
  return TPassOutcome::Seen;
}

void TRimChannel::Configure(bool Enabled, uint16_t Start, uint16_t Missed) {
  FEnabled = Enabled;
  FStart = Start;
  FMissed = Missed;
}

void TRimChannel::Arm(int64_t T) {
  FArmed = true;
  FReference = T;
}

TPassOutcome TRimChannel::CheckMissed(int64_t Now) {
  if (!FEnabled || !FArmed || Now - FReference <= FMissed) return TPassOutcome::None;
  FArmed = false;
  FLocked = false;
  return TPassOutcome::Missed;
}

TPassOutcome TRimChannel::OnCrossing(int64_t T) {
  if (!FEnabled || !FArmed) return TPassOutcome::None;
  const int64_t Elapsed = T - FReference;
  // A crossing outside the window leaves the channel armed for a later one.
  if (Elapsed < FStart || Elapsed > FMissed) return TPassOutcome::None;
  FArmed = false;
  FLocked = true;
  FPassTime = Ticks16(Elapsed);
  return TPassOutcome::Seen;
}
