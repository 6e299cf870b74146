#pragma once
// What a report keeps of every swing record: its time and the few figures it derives and plots,
// in compact columns (a year of swings is about eight million records).

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/data_log_reader.h"
#include "logging/swing_row.h"

// The period of a swing in seconds from the centre-pass times of its two half swings (each in
// ticks of the controller, 100 us unless it counts more slowly): capacitive when the record has
// both, else magnetic; NaN when neither.
double SwingPeriodSeconds(const TDataLogRecord& Record, int TickMicroseconds = 100);

// A centre-pass miss written into the data log as a marker.
bool IsMissedPassMarker(const std::string& Text);

// What is known of a swing beyond its figures (TSwingSeries::Flags).
enum TSwingFlag : uint8_t {
  SwingPrecise = 1,   // its figures come from the precise row beside the data log
  SwingSettling = 2,  // the row marks it as a swing of a settling time
};

struct TSwingSeries {
  int TickMicroseconds = 100;  // the length of the data log's ticks
  std::vector<TRealTimeMs> Time;
  std::vector<float> Angle;        // swing-plane angle, degrees (whole degrees from a data log)
  std::vector<float> Major;        // semi-major axis, mm (the data log's may be the set-point)
  std::vector<float> Minor;        // signed semi-minor axis, mm
  std::vector<float> Period;       // s
  std::vector<float> Amplitude;    // measured amplitude, mm; NaN where not known
  std::vector<float> Temperature;  // degrees Celsius
  std::vector<float> Humidity;     // percent
  std::vector<float> Pressure;     // hPa
  std::vector<uint8_t> Flags;      // TSwingFlag bits

  // A data log's record, with the figures of its precise row where there is one.
  void Add(const TDataLogRecord& Record, const TSwingRow* Row = nullptr);
  bool Precise(size_t K) const { return (Flags[K] & SwingPrecise) != 0; }
  bool Settling(size_t K) const { return (Flags[K] & SwingSettling) != 0; }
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
  uint64_t RowFiles = 0;                // files of precise rows read beside them
  // Folders and files that could not be read: the report is partial without them.
  std::vector<TBadLine> Unreadable;
  // Data logs whose records repeat another's; the repeats are counted once.
  std::vector<TDuplicateRecords> Duplicates;
  static constexpr size_t MaxListedBadLines = 10000;

  bool Partial() const { return !Unreadable.empty(); }

  void AddBadLine(const TBadLine& Bad);
  uint64_t MissedPasses() const;
};
