#pragma once
// The report's file of the swings, one row per swing record (swings_csv.h), in the form that suits
// the run: swings.csv as it is for a run of up to a month, swings.csv.gz beyond (the same bytes
// compressed with gzip, which pandas, R's readers and DuckDB read as they read the plain file; a
// year takes a tenth of the room), or none at all when asked.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/data_log_reader.h"

enum class TSwingsForm {
  BySpan,  // plain for a run of up to PlainSwingsSpanMs, gzip beyond
  Plain,
  Gzip,
  None,
};

inline constexpr const char* PlainSwingsName = "swings.csv";
inline constexpr const char* GzipSwingsName = "swings.csv.gz";
// By span: the longest run (first to last record) whose swings are written plain.
inline constexpr int64_t PlainSwingsSpanMs = 31 * MsPerDay;

// Writes the swing file into a folder while the records are read, without keeping them: the rows
// are put together on the caller's thread and written, compressed where they are, on a thread of
// its own. By span the file starts plain; the first record more than PlainSwingsSpanMs after the
// first one turns it into swings.csv.gz: what was written is compressed into it, it takes the
// rest, and swings.csv goes.
class TSwingsFile {
 public:
  TSwingsFile(std::filesystem::path Folder, TSwingsForm Form);
  ~TSwingsFile();
  TSwingsFile(const TSwingsFile&) = delete;
  TSwingsFile& operator=(const TSwingsFile&) = delete;

  // Makes the file and writes its header row; false when it cannot be made (Error says why).
  bool Open();
  // The row of the next record, in time order.
  void Add(const TDataLogRecord& Record, const TLocalZone& Zone);
  // Writes the rest and puts the file on the disk; false when it could not be written whole.
  bool Close();

  // The file's name as the report gives it: swings.csv, swings.csv.gz, or "" for none.
  std::string Name() const;
  // "cannot write Shown/swings.csv.gz: No space left on device"; Shown is the folder as the
  // user named it.
  std::string Error(const std::filesystem::path& Shown) const;

 private:
  struct TWriter;
  void Send(std::string Text, bool ToGzip = false);

  TSwingsForm FForm;
  std::unique_ptr<TWriter> FWriter;
  std::string FBuffer;
  bool FStarted = false;  // a record has come
  int64_t FFirst = 0;     // its time
  bool FGzip = false;     // the rows go into swings.csv.gz
};
