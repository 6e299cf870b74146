/*
 * Checks TLocalZone, which maps between local log stamps, held as TLogTimeMs counted as if UTC,
 * and real moments in the zone that TTimeZoneForTest names. MomentsOf gives no moment for a local
 * time the clocks skipped, two for one they passed twice, and one otherwise. LocalOf maps each
 * moment back, FormatIso writes the local time with its offset, and FirstMomentOf gives a moment
 * even for a skipped time. ToRealTimesInFileOrder converts one file's stamps in place and uses
 * their order to tell which pass through a repeated hour each stamp belongs to.
 */
#include "analysis/data_log_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/time_zone.h"

namespace {

// A calendar time of 2026 read as UTC: a local stamp as the log holds it, or a real moment.
TLogTimeMs At2026(int Month, int Day, int Hour, int Minute) {
  // Reading the fields as UTC lets one helper build both kinds of value, e.g. At2026(1, 15, 11, 0)
  // as the moment 11:00 UTC.
  return *LogTimeOf(2026, Month, Day, Hour, Minute, 0, 0);
}

TEST(LocalZone, MomentsOfLocalTimesAndTheirOffsets) {
  struct TCase {
    const char* Zone;
    TLogTimeMs Local;
    std::vector<TRealTimeMs> Moments;
    // Null only where Moments is empty, so the loop checks it before reading the first moment.
    const char* Iso;  // of the first moment
  } Cases[] = {
      {"UTC", At2026(7, 1, 12, 0), {At2026(7, 1, 12, 0)}, "2026-07-01T12:00:00.000+00:00"},
      {"Europe/Berlin", At2026(1, 15, 12, 0), {At2026(1, 15, 11, 0)}, "2026-01-15T12:00:00.000+01:00"},
      {"Europe/Berlin", At2026(7, 1, 12, 0), {At2026(7, 1, 10, 0)}, "2026-07-01T12:00:00.000+02:00"},
      // Autumn: 02:00-03:00 comes twice, first in summer time.
      {"Europe/Berlin",
       At2026(10, 25, 2, 30),
       {At2026(10, 25, 0, 30), At2026(10, 25, 1, 30)},
       "2026-10-25T02:30:00.000+02:00"},
      {"Europe/Berlin", At2026(10, 25, 3, 0), {At2026(10, 25, 2, 0)}, "2026-10-25T03:00:00.000+01:00"},
      // Spring: 02:00-03:00 never was.
      {"Europe/Berlin", At2026(3, 29, 2, 30), {}, nullptr},
      {"Europe/Berlin", At2026(3, 29, 3, 0), {At2026(3, 29, 1, 0)}, "2026-03-29T03:00:00.000+02:00"},
      {"America/New_York", At2026(1, 15, 12, 0), {At2026(1, 15, 17, 0)}, "2026-01-15T12:00:00.000-05:00"},
      {"Asia/Kolkata", At2026(1, 15, 12, 0), {At2026(1, 15, 6, 30)}, "2026-01-15T12:00:00.000+05:30"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Zone) + " " + FormatIsoTime(C.Local));
    // Each TLocalZone in the case is made after this object and while it lives.
    const TTimeZoneForTest Zone(C.Zone);
    const TLocalZone Z;
    const TLocalZone::TMoments M = Z.MomentsOf(C.Local);
    // M.At holds Count moments, copied into a vector to compare with the expected list in order.
    EXPECT_EQ(std::vector<TRealTimeMs>(M.At, M.At + M.Count), C.Moments);
    // Every moment must map back to the same stamp, both moments of the autumn hour included.
    for (const TRealTimeMs Moment : C.Moments) EXPECT_EQ(Z.LocalOf(Moment), C.Local);
    if (C.Iso) {
      EXPECT_EQ(Z.FormatIso(C.Moments[0]), C.Iso);
    }
  }
  // The zone for the check below stays set until the end of the test.
  const TTimeZoneForTest Berlin("Europe/Berlin");
  // A time the clocks skipped is taken with the offset before: 02:30 in winter time.
  EXPECT_EQ(TLocalZone().FirstMomentOf(At2026(3, 29, 2, 30)), At2026(3, 29, 1, 30));
}

// The stamps of one file in the order they were written, turned into real time.
TEST(LocalZone, StampsOfAFileTakeTheirPassThroughARepeatedHourFromTheirOrder) {
  struct TCase {
    const char* Name;
    const char* Zone;
    std::vector<TLogTimeMs> Stamps;
    std::vector<TRealTimeMs> Real;
  } Cases[] = {
      {"through the autumn change: the step back is the second pass",
       "Europe/Berlin",
       {At2026(10, 25, 1, 50), At2026(10, 25, 2, 10), At2026(10, 25, 2, 59), At2026(10, 25, 2, 0),
        At2026(10, 25, 2, 55), At2026(10, 25, 3, 5)},
       {At2026(10, 24, 23, 50), At2026(10, 25, 0, 10), At2026(10, 25, 0, 59), At2026(10, 25, 1, 0),
        At2026(10, 25, 1, 55), At2026(10, 25, 2, 5)}},
      {"a file begun in the second pass runs on into winter time",
       "Europe/Berlin",
       {At2026(10, 25, 2, 40), At2026(10, 25, 2, 50), At2026(10, 25, 3, 10)},
       {At2026(10, 25, 1, 40), At2026(10, 25, 1, 50), At2026(10, 25, 2, 10)}},
      {"a file begun in the first pass steps back",
       "Europe/Berlin",
       {At2026(10, 25, 2, 40), At2026(10, 25, 2, 55), At2026(10, 25, 2, 1), At2026(10, 25, 3, 0)},
       {At2026(10, 25, 0, 40), At2026(10, 25, 0, 55), At2026(10, 25, 1, 1), At2026(10, 25, 2, 0)}},
      {"a file ended in the first pass",
       "Europe/Berlin",
       {At2026(10, 25, 1, 50), At2026(10, 25, 2, 10), At2026(10, 25, 2, 20)},
       {At2026(10, 24, 23, 50), At2026(10, 25, 0, 10), At2026(10, 25, 0, 20)}},
      {"talk on again in the second pass after a pause",
       "Europe/Berlin",
       {At2026(10, 25, 1, 0), At2026(10, 25, 2, 30), At2026(10, 25, 2, 59), At2026(10, 25, 3, 0)},
       {At2026(10, 24, 23, 0), At2026(10, 25, 1, 30), At2026(10, 25, 1, 59), At2026(10, 25, 2, 0)}},
      {"across the spring change",
       "Europe/Berlin",
       {At2026(3, 29, 1, 50), At2026(3, 29, 1, 59), At2026(3, 29, 3, 0), At2026(3, 29, 3, 10)},
       {At2026(3, 29, 0, 50), At2026(3, 29, 0, 59), At2026(3, 29, 1, 0), At2026(3, 29, 1, 10)}},
      {"in UTC every stamp is its moment, a clock set back too",
       "UTC",
       {At2026(10, 25, 2, 10), At2026(10, 25, 2, 59), At2026(10, 25, 2, 0)},
       {At2026(10, 25, 2, 10), At2026(10, 25, 2, 59), At2026(10, 25, 2, 0)}},
  };
  // In the first case 02:59 is followed by 02:00. The clock stepped back, so 02:10 (+02:00) is
  // 00:10 UTC and the later 02:00 (+01:00) is 01:00 UTC, one minute after 02:59's moment.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TTimeZoneForTest Zone(C.Zone);
    std::vector<TLogTimeMs> Times = C.Stamps;
    // Rewrites Times in place, one real moment for each stamp, in the same order.
    ToRealTimesInFileOrder(TLocalZone(), Times);
    EXPECT_EQ(Times, C.Real);
  }
}

}  // namespace
