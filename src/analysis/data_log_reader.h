#pragma once
// Reading data logs for a report: the "*.log" files named on the command line or found in
// folders, each file read whole, and their records handed on in time order across files, day
// roll-overs and console restarts. Bad lines and unreadable or foreign files are told, never
// fatal.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/data_log_line.h"

// A line or a whole file that could not be used. Line 0 stands for the whole file.
struct TBadLine {
  std::string File;
  uint64_t Line = 0;
  std::string Reason;
};

struct TDataLogMarker {
  TLogTimeMs Time = 0;
  std::string Text;  // without "**" and the blank after it
  std::string File;
};

// What one data log holds.
struct TDataLogFile {
  std::string Name;
  std::vector<TDataLogRecord> Records;  // in the order of the file
  std::vector<TDataLogMarker> Markers;
  std::vector<TBadLine> BadLines;
  uint64_t Lines = 0;
  uint64_t Headers = 0;  // header lines: one per start of a set of files into this file
  // Set when the file as a whole is unusable ("empty file", "not a Precessa data log", ...).
  std::string Problem;
};

// Reads the lines of a data log's text. A last line without its line feed is read when it is
// whole and is bad ("truncated last line") otherwise. A text without a single header, record or
// marker is not a data log: Problem says so and no line of it is listed.
TDataLogFile ParseDataLog(std::string_view Text, const std::string& Name);
// The same into F, whose vectors keep their capacity from file to file.
void ParseDataLogInto(std::string_view Text, const std::string& Name, TDataLogFile& F);

// Reads a file whole and parses it; Problem tells when it cannot be read.
TDataLogFile ReadDataLogFile(const std::string& Path);

// The earliest time stamp of a data log's lines, read from the stamps alone; nullopt when none.
std::optional<TLogTimeMs> EarliestStamp(std::string_view Text);

// The "*.log" files among Paths: files as given, folders searched with their sub-folders, in
// name order. A path that does not exist or is neither file nor folder goes to Problems.
std::vector<std::string> FindDataLogs(const std::vector<std::string>& Paths, std::vector<TBadLine>& Problems);

// Hands the records of several data logs on in time order. Records of equal time keep the order
// of their files (by earliest stamp) and of their lines. Only the files that overlap in time are
// held at once, so a year of daily files needs the memory of a few days.
class TDataLogMerge {
 public:
  TLogTimeMs From = std::numeric_limits<TLogTimeMs>::min();  // records and markers at or after
  TLogTimeMs To = std::numeric_limits<TLogTimeMs>::max();    // and before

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
};
