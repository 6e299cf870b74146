#pragma once
// Real time for the data logs. A log stamp is the local wall-clock time of the machine that wrote
// it, without a zone: when the clocks go back the same hour is written twice, when they go forward
// an hour is missing. A report works in real time (milliseconds since 1970-01-01 00:00 UTC) and
// turns stamps into it with the local time zone of the machine it runs on (TZ when set); it shows
// times as local time again, with their offset from UTC.

#include <cstdint>
#include <span>
#include <string>

#include "analysis/data_log_time.h"

// Milliseconds since 1970-01-01 00:00 UTC.
using TRealTimeMs = int64_t;

// The local time zone as the C library knows it. Not for use from several threads at once: it
// remembers the last offsets it looked up, which is what makes a year of stamps cheap.
class TLocalZone {
 public:
  // Reads TZ anew.
  TLocalZone();

  // The offset of local time from UTC at a moment, ms (east positive).
  int64_t OffsetAt(TRealTimeMs Time) const;
  // The local calendar time at a moment.
  TLogTimeMs LocalOf(TRealTimeMs Time) const { return Time + OffsetAt(Time); }

  // The moments at which the local clock showed a time: one as a rule, two in the hour repeated
  // when the clocks go back (the earlier first), none in the hour skipped when they go forward.
  struct TMoments {
    int Count = 0;
    TRealTimeMs At[2] = {0, 0};
  };
  TMoments MomentsOf(TLogTimeMs Local) const;
  // The first moment of a local time; for a time the clocks skipped, the moment it would have
  // been with the offset in force before.
  TRealTimeMs FirstMomentOf(TLogTimeMs Local) const;

  // ISO 8601 local time with milliseconds and the offset: 2026-10-25T02:30:00.000+01:00.
  std::string FormatIso(TRealTimeMs Time) const;
  // Writes the same IsoZonedTimeLength characters at Out.
  void FormatIsoTo(TRealTimeMs Time, char* Out) const;
  static constexpr size_t IsoZonedTimeLength = IsoTimeLength + 6;

 private:
  int64_t LookUpOffset(TRealTimeMs Time) const;
  TMoments LookUpMoments(TLogTimeMs Local) const;

  // The last quarter hour looked up (offsets change at whole quarter hours).
  mutable int64_t FOffsetQuarter = INT64_MIN;
  mutable int64_t FOffset = 0;
  mutable int64_t FMomentsQuarter = INT64_MIN;
  mutable int FMomentsCount = 0;
  mutable int64_t FMomentsOffset[2] = {0, 0};
};

// Turns the stamps of one data log, in the order its lines were written, from local time into
// real time. A stamp in a repeated hour is placed by its neighbours: a step back of local time
// inside that hour is where the clocks went back, so the stamps before it are the first pass and
// those from it on the second; without such a step the stamps belong to the pass that joins them
// to the lines around them.
void ToRealTimesInFileOrder(const TLocalZone& Zone, std::span<TLogTimeMs> Times);
