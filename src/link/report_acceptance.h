#pragma once
// Which received datagrams become handled reports.
//
// Length rule: a datagram of ReportSize bytes or more whose first byte is InMessageSize is a
// report, decoded from its first ReportSize bytes (a longer one carries nothing stale: the bytes
// past the report are simply not read). A shorter one, or one with another first byte, is ignored.
//
// Sequence rule: a report numbered like the last handled one, or 1 to 127 behind it (modulo
// 256), is a repeat or a late arrival and is not handled. A controller that restarts its count
// is followed again once RestartRun such reports in a row follow each other by one: the last of
// them is handled as the first of the new sequence. Before any report has been handled, every
// number is accepted.

#include <cstdint>

#include "model/process_image.h"

enum class TDatagramKind { Report, TooShort, WrongFirstByte };

// Received: the datagram's whole length; FirstByte: its byte 0.
constexpr TDatagramKind ClassifyDatagram(int Received, uint8_t FirstByte) {
  if (Received < ReportSize) return TDatagramKind::TooShort;
  if (FirstByte != InMessageSize) return TDatagramKind::WrongFirstByte;
  return TDatagramKind::Report;
}

enum class TSequenceVerdict { Handle, Late, Restart };

class TReportSequence {
 public:
  static constexpr int RestartRun = 3;

  // The verdict on a report numbered Number; Handle and Restart make it the last handled one.
  TSequenceVerdict Judge(uint8_t Number);

  bool HaveLast() const { return FHaveLast; }
  // The number of the last report handled (meaningful once HaveLast).
  uint8_t Last() const { return FLast; }

 private:
  bool FHaveLast = false;
  uint8_t FLast = 0;
  int FRun = 0;  // late reports in a row, each one more than the one before
  uint8_t FRunLast = 0;
};
