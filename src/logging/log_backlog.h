#pragma once
// Log lines that could not be written yet (a full disk, a folder gone), kept in memory in the
// order they came and written out, still in that order, when writing works again. The memory is
// bounded in lines and in bytes; past the bound the oldest raw position-sensor line goes first,
// then the oldest line of any other file (the data log, the event log and the precise swing rows
// alike: the rows are swing data as much as the data log's records), and every line so dropped is
// counted.
//
// Order matters per file: a kept line of a file blocks every later line of that file, never the
// lines of another file.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Record: a swing record of the data log; Row: a precise swing row.
enum class TLogLineKind { Data, Record, Event, PMS, Row };

struct TKeptLine {
  std::string FileName;
  std::string Line;  // the whole line with its stamp (if its log has one) and its newline
  TLogLineKind Kind = TLogLineKind::Data;
  std::string_view Header;  // a line of static text written first into an empty file, or none
};

// A day of swing records (one every 4 s, some 150 bytes each), their precise rows (some 100 bytes
// each) and the day's event lines fit many times over.
inline constexpr size_t LogBacklogMaxLines = 200000;
inline constexpr size_t LogBacklogMaxBytes = 32u << 20;

class TLogBacklog {
 public:
  explicit TLogBacklog(size_t MaxLines = LogBacklogMaxLines, size_t MaxBytes = LogBacklogMaxBytes)
      : FMaxLines(MaxLines), FMaxBytes(MaxBytes) {}

  // Keeps Line after every line kept before it, dropping what the bound cannot hold.
  void Keep(TKeptLine Line);

  // Hands the kept lines to Write in order; Write returns true when it wrote the line. A line
  // that fails stays, and so does every later line of its file. Returns the lines written.
  size_t WriteOut(const std::function<bool(const TKeptLine&)>& Write);

  bool HoldsFile(const std::string& FileName) const { return FPerFile.count(FileName) > 0; }
  bool Empty() const { return FMain.empty() && FPMS.empty(); }
  size_t Lines() const { return FMain.size() + FPMS.size(); }
  size_t Bytes() const { return FBytes; }
  uint64_t Dropped() const { return FDropped; }

 private:
  void Forget(const TKeptLine& Line);
  size_t WriteOut(std::deque<TKeptLine>& Lines, const std::function<bool(const TKeptLine&)>& Write);

  size_t FMaxLines;
  size_t FMaxBytes;
  std::deque<TKeptLine> FMain;  // data, event and swing row lines
  std::deque<TKeptLine> FPMS;   // raw position-sensor lines, dropped first
  std::map<std::string, size_t> FPerFile;
  size_t FBytes = 0;
  uint64_t FDropped = 0;
};
