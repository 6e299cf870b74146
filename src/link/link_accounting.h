#pragma once
// What the link has seen since the console started: every datagram received is exactly one of
// handled, late or ignored; missed counts the reports lost in forward gaps of the sequence
// numbers, and the missed passes count each detector's missed-pass flags of handled reports.

#include <cstdint>

struct TLinkAccounting {
  uint64_t Handled = 0;  // decoded and handled
  uint64_t Late = 0;     // repeated or behind the last handled sequence number: not handled
  uint64_t IgnoredTooShort = 0;
  uint64_t IgnoredWrongFirstByte = 0;
  // Reports never seen, from forward gaps of the sequence numbers between handled reports (the
  // first report after "Talk" goes on and one that restarts the sequence add none, and write no
  // "Missed Message" line: there is no number to expect yet).
  uint64_t Missed = 0;
  uint64_t MissedCenter_Mag = 0;
  uint64_t MissedCenter_Cap = 0;
  uint64_t MissedRim1_Mag = 0;
  uint64_t MissedRim2_Mag = 0;
  // LocalClockMs (logging/clock.h) of the console clock at the last handled report; -1 none yet.
  int64_t LastHandledMs = -1;

  uint64_t Ignored() const { return IgnoredTooShort + IgnoredWrongFirstByte; }
  uint64_t Received() const { return Handled + Late + Ignored(); }
};
