#pragma once
// What a report keeps of every swing record: its time and the few figures it derives and plots,
// in compact columns (a year of swings is about eight million records).

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/data_log_reader.h"

// The period of a swing in seconds from the centre-pass times of its two half swings (each in
// ticks of 100 us): capacitive when the record has both, else magnetic; NaN when neither.
double SwingPeriodSeconds(const TDataLogRecord& Record);

// A centre-pass miss written into the data log as a marker.
bool IsMissedPassMarker(const std::string& Text);

struct TSwingSeries {
  std::vector<TRealTimeMs> Time;
  std::vector<float> Angle;        // swing-plane angle as logged, degrees
  std::vector<float> Major;        // semi-major axis, mm
  std::vector<float> Minor;        // signed semi-minor axis, mm
  std::vector<float> Period;       // s
  std::vector<float> Temperature;  // degrees Celsius
  std::vector<float> Humidity;     // percent
  std::vector<float> Pressure;     // hPa

  void Add(const TDataLogRecord& Record);
  void Reserve(size_t Records);
  size_t Size() const { return Time.size(); }
};

// All that the reading gathered.
struct TReportInput {
  TLocalZone Zone;  // the times are real time, shown as local time of this zone
  TSwingSeries Swings;
  std::vector<TDataLogMarker> Markers;  // in time order
  std::vector<TBadLine> BadLines;       // the first MaxListedBadLines of them
  uint64_t BadLineCount = 0;            // all of them
  uint64_t Files = 0;                   // data logs read
  // Folders and files that could not be read: the report is partial without them.
  std::vector<TBadLine> Unreadable;
  // Data logs whose records repeat another's; the repeats are counted once.
  std::vector<TDuplicateRecords> Duplicates;
  static constexpr size_t MaxListedBadLines = 10000;

  bool Partial() const { return !Unreadable.empty(); }

  void AddBadLine(const TBadLine& Bad);
  uint64_t MissedPasses() const;
};
