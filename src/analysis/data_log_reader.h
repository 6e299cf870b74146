#pragma once
// Reading data logs for a report: the "*.log" files named on the command line or found in
// folders, each file read whole, its stamps turned into real time, and their records handed on in
// time order across files, day roll-overs, console restarts and changes of daylight saving. Bad
// lines and unreadable or foreign files are told, never fatal.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/data_log_line.h"
#include "analysis/data_log_zone.h"

// A line or a whole file that could not be used. Line 0 stands for the whole file.
struct TBadLine {
  std::string File;
  uint64_t Line = 0;
  std::string Reason;
  // The file or folder could not be read at all (as against a line or a file that is no data log):
  // what it holds is missing from the report.
  bool Unreadable = false;
};

// Records of one data log that repeat those of another (same stamps, same values).
struct TDuplicateRecords {
  std::string File;  // the copy, read after
  std::string Of;    // the file it repeats
  uint64_t Records = 0;
};

// A stamp further than this from its neighbours in a file is out of place.
inline constexpr int64_t MaxStampJumpMs = 24 * 3600 * 1000;

struct TDataLogMarker {
  TRealTimeMs Time = 0;
  std::string Text;  // without "**" and the blank after it
  std::string File;
};

// What one data log holds; the times of its records and markers are real time.
struct TDataLogFile {
  std::string Name;
  std::vector<TDataLogRecord> Records;  // in the order of the file
  std::vector<TDataLogMarker> Markers;
  std::vector<TBadLine> BadLines;
  uint64_t Lines = 0;
  uint64_t Headers = 0;  // header lines: one per start of a set of files into this file
  // Set when the file as a whole is unusable ("empty file", "not a Precessa data log", ...).
  std::string Problem;
  // The local stamps of its lines in file order while it is read, the line each stands on, and
  // whether each line was a record, a marker, a header or a bad line (kept for their capacity from
  // file to file).
  std::vector<TLogTimeMs> Stamps;
  std::vector<uint64_t> StampLines;
  std::vector<uint8_t> StampKinds;
};

// Reads the lines of a data log's text. A last line without its line feed is read when it is
// whole and is bad ("truncated last line") otherwise. A text without a single header, record or
// marker is not a data log: Problem says so and no line of it is listed. The stamps are turned
// into real time with the zone, in the order of the lines (see ToRealTimesInFileOrder).
// Stamps out of the file's order are bad lines and their records and markers are left out: the
// lines off the longest run of stamps that never goes back, and the lines of a run more than
// MaxStampJumpMs away from the file's largest run. When that is most of the stamped lines, the
// whole file is unusable ("stamps mostly out of order").
TDataLogFile ParseDataLog(std::string_view Text, const std::string& Name, const TLocalZone& Zone = TLocalZone());
// The same into F, whose vectors keep their capacity from file to file.
void ParseDataLogInto(std::string_view Text, const std::string& Name, const TLocalZone& Zone, TDataLogFile& F);

// Reads a file whole and parses it; Problem tells when it cannot be read.
TDataLogFile ReadDataLogFile(const std::string& Path, const TLocalZone& Zone = TLocalZone());

// The earliest real time of a data log's lines, read from the stamps alone; nullopt when none.
std::optional<TRealTimeMs> EarliestStamp(std::string_view Text, const TLocalZone& Zone);

// The "*.log" files among Paths: files as given, folders searched with their sub-folders (links
// to folders are not followed), in name order. A path that does not exist and a folder that cannot
// be read go to Problems (Unreadable). A file named more than once (directly, through its folder,
// through a link) is listed once.
std::vector<std::string> FindDataLogs(const std::vector<std::string>& Paths, std::vector<TBadLine>& Problems);

// Hands the records of several data logs on in real-time order. Each file keeps the order of its
// lines; records of equal time keep the order of their files (by earliest time). A record or
// marker that repeats one of another file at the same time (a copy of a log under another name,
// two copies cut at different moments) is handed on once; Duplicates tells which files repeated
// which. Only the files that overlap in time are held at once, so a year of daily files needs the
// memory of a few days.
class TDataLogMerge {
 public:
  TRealTimeMs From = std::numeric_limits<TRealTimeMs>::min();  // records and markers at or after
  TRealTimeMs To = std::numeric_limits<TRealTimeMs>::max();    // and before
  TLocalZone Zone;                                             // the stamps' zone

  std::function<void(const TDataLogRecord&)> OnRecord;
  std::function<void(const TDataLogMarker&)> OnMarker;  // markers too come in time order
  std::function<void(const TBadLine&)> OnBadLine;       // bad lines and unusable files
  // Each data log as it is read (unusable files are told through OnBadLine instead).
  std::function<void(const std::string&)> OnFile;
  // Progress: bytes read so far of all to read (each file is read twice: once for its first
  // stamp, once for its lines).
  std::function<void(uint64_t Done, uint64_t Total)> OnProgress;

  // Reads Files; returns the number of records handed on.
  uint64_t Run(const std::vector<std::string>& Files);

  // After Run: the files whose records repeated those of another, in the order found.
  std::vector<TDuplicateRecords> Duplicates;
};
