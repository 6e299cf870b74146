/*
 * Tests the acceptance rules for incoming report datagrams. ClassifyDatagram admits a datagram
 * only when at least 76 bytes arrived and its first byte is 75, checking the length first.
 * TReportSequence::Judge decides, per one-byte report number taken modulo 256, whether a report is
 * handled, late, or the start of a restarted sequence. A last check pins LocalClockMs to the
 * milliseconds since 1970-01-01 of the given wall time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/report_acceptance.h"
#include "logging/clock.h"

namespace {

TEST(DatagramLength, OnlyWholeReportsWithTheirLengthByteAreReports) {
  const struct {
    int Received;
    uint8_t FirstByte;
    TDatagramKind Kind;
  } Cases[] = {
      {76, 75, TDatagramKind::Report},
      {77, 75, TDatagramKind::Report},  // padded: the first 76 bytes are all fresh
      {1500, 75, TDatagramKind::Report},
      {75, 75, TDatagramKind::TooShort},  // would mix in the previous report's last byte
      {1, 75, TDatagramKind::TooShort},
      {0, 0, TDatagramKind::TooShort},
      {40, 74, TDatagramKind::TooShort},  // too short whatever its first byte
      {76, 74, TDatagramKind::WrongFirstByte},
      {76, 76, TDatagramKind::WrongFirstByte},
      {200, 0, TDatagramKind::WrongFirstByte},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ClassifyDatagram(C.Received, C.FirstByte), C.Kind) << C.Received << " bytes, first " << int{C.FirstByte};
  }
}

// H handled, L late, R handled as the start of a restarted sequence.
std::string Verdicts(const std::vector<int>& Numbers) {
  // A fresh sequence per call, so each case starts with its first report handled.
  TReportSequence S;
  std::string V;
  for (const int N : Numbers) {
    // Numbers are cast to uint8_t because report numbers are one byte.
    switch (S.Judge(static_cast<uint8_t>(N))) {
      case TSequenceVerdict::Handle:
        V += 'H';
        break;
      case TSequenceVerdict::Late:
        V += 'L';
        break;
      case TSequenceVerdict::Restart:
        V += 'R';
        break;
    }
  }
  return V;
}

TEST(ReportSequence, RepeatedAndLateReportsAreNotHandled) {
  // A number is ahead when it is 1 to 128 steps past the last handled one modulo 256, and late
  // when it is equal or 129 to 255 steps past. From 200, 73 is 129 steps on and late, while 72 is
  // 128 steps on and handled.
  const struct {
    const char* What;
    std::vector<int> Numbers;
    const char* Expected;
  } Cases[] = {
      {"the first report, whatever its number", {200, 201}, "HH"},
      {"in order across the wrap", {254, 255, 0, 1}, "HHHH"},
      {"a forward gap is handled", {10, 20, 138}, "HHH"},
      {"the same number again", {5, 5}, "HL"},
      {"one behind", {5, 6, 5}, "HHL"},
      {"127 behind is late", {200, 73}, "HL"},
      {"128 behind counts as ahead", {200, 72}, "HH"},
      {"behind across the wrap", {2, 250}, "HL"},
      {"a delayed report among fresh ones", {168, 169, 127, 170, 171}, "HHLHH"},
      {"repeats never restart the sequence", {10, 10, 10, 10, 10}, "HLLLL"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Verdicts(C.Numbers), C.Expected) << C.What;
}

TEST(ReportSequence, ThreeLateReportsInARowRestartTheSequence) {
  // A late report continues a run when it is the previous late number plus one; a repeat or any
  // other number starts a new run. The third report of a run is a Restart and becomes the last
  // handled number. A handled report in between ends the run.
  const struct {
    const char* What;
    std::vector<int> Numbers;
    const char* Expected;
  } Cases[] = {
      {"restarted controller counts from 0", {100, 0, 1, 2, 3, 4}, "HLLRHH"},
      {"the restarted count is current: behind it is late again", {100, 0, 1, 2, 1}, "HLLRL"},
      {"a run must follow by one", {100, 0, 2, 3, 4}, "HLLLR"},
      {"a fresh report between breaks the run", {100, 0, 1, 101, 2, 3}, "HLLHLL"},
      {"restart across the wrap", {100, 254, 255, 0, 1}, "HLLRH"},
      {"repeats inside a run start it again", {100, 0, 1, 1, 2, 3}, "HLLLLR"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Verdicts(C.Numbers), C.Expected) << C.What;

  TReportSequence S;
  // Last returns the number the restart adopted, not the 100 handled before it.
  for (const int N : {100, 0, 1, 2}) S.Judge(static_cast<uint8_t>(N));
  EXPECT_EQ(S.Last(), 2);
}

TEST(LinkClock, MillisecondsOfTheLocalWallTime) {
  // No time-zone offset is applied: midnight of 1970-01-01 gives 0.
  EXPECT_EQ(LocalClockMs(TLocalTime{1970, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(LocalClockMs(TLocalTime{2026, 1, 1, 0, 0, 0, 0}), 1767225600000);
  EXPECT_EQ(LocalClockMs(TLocalTime{2024, 2, 29, 23, 59, 59, 999}), 1709251199999);
  // Across midnight and a month's end the count runs on without a jump.
  EXPECT_EQ(LocalClockMs(TLocalTime{2025, 12, 1, 0, 0, 0, 5}) - LocalClockMs(TLocalTime{2025, 11, 30, 23, 59, 59, 990}),
            15);
}

}  // namespace
