#pragma once
// The controller's search logic for passes. Times are whole ticks of the controller's timer.
//
// A centre detector measures each pass from its previous accepted pass. While it tracks the
// swing it accepts a pass only inside its search window [start, missed] and counts the pass
// as missed when the window closes without one; it then resynchronises by itself, taking the
// next pass wherever it comes. Passes before the window opens are not its pass and are ignored.
//
// A rim channel searches, once per reference centre pass, for a crossing of the rim coil inside
// its window after that reference; a window that closes empty counts as missed.

#include <algorithm>
#include <cstdint>

// A tick count as the controller's 16-bit registers hold it, clamped to 0..65535.
inline uint16_t Ticks16(int64_t Ticks) {
  return static_cast<uint16_t>(std::clamp<int64_t>(Ticks, 0, 65535));
}

enum class TPassOutcome { None, Seen, Missed };

class TCenterDetector {
 public:
  // New settings; switching the detector on starts a fresh search.
  void Configure(bool Enabled, uint16_t Start, uint16_t Missed);
  // From scratch: searching, passes measured from Now.
  void Restart(int64_t Now);
  // Drop the lock; the next pass is taken wherever it comes.
  void Resync() { FTracking = false; }

  // The window closes by Now without a pass: Missed (once), and the detector resynchronises.
  TPassOutcome CheckMissed(int64_t Now);
  // A pass at tick T (after CheckMissed(T)): Seen when accepted, with PassTime() updated.
  TPassOutcome OnPass(int64_t T);

  bool Enabled() const { return FEnabled; }
  bool Tracking() const { return FEnabled && FTracking; }
  uint16_t PassTime() const { return FPassTime; }  // ticks from the previous accepted pass

 private:
  bool FEnabled = false;
  uint16_t FStart = 0;
  uint16_t FMissed = 0;
  bool FTracking = false;
  int64_t FLast = 0;  // the last accepted pass, or the restart
  uint16_t FPassTime = 0;
};

class TRimChannel {
 public:
  void Configure(bool Enabled, uint16_t Start, uint16_t Missed);
  void Restart() {
    FArmed = false;
    FLocked = false;
    FPassTime = 0;
  }
  void Resync() { FLocked = false; }
  // A reference centre pass at tick T: the search starts afresh.
  void Arm(int64_t T);

  TPassOutcome CheckMissed(int64_t Now);
  TPassOutcome OnCrossing(int64_t T);

  bool Locked() const { return FEnabled && FLocked; }  // its last search found the pass
  uint16_t PassTime() const { return FPassTime; }      // ticks from the reference

 private:
  bool FEnabled = false;
  uint16_t FStart = 0;
  uint16_t FMissed = 0;
  bool FArmed = false;
  bool FLocked = false;
  int64_t FReference = 0;
  uint16_t FPassTime = 0;
};
