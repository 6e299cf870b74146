#pragma once
// The three logs of a pendulum run: the data log (".log", one record per swing plus marker
// lines), the event log (".event") and the raw position-sensor log (".pms"), and beside them the
// precise swing rows (see swing_row_log.h). Every line is opened, appended and closed on its own
// (AppendWholeLine) so other programs can read the files while the run goes on. A line that
// cannot be written leaves nothing half-written: it is kept in memory, in order, and written
// before any later line of its file once writing works again (at the next line or the next
// RetryPending). The first line that fails is told to OnWriteError (or, without one,
// raises EInOutError); the lines after it, while some are still kept, fail in silence, and the
// caller's next lines are kept in turn. When every kept line is written the event log and the memo
// get one line about the spell.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "logging/log_backlog.h"
#include "logging/swing_listeners.h"
#include "logging/u_timestrings.h"
#include "model/form_controls.h"
#include "model/process_image.h"
#include "model/program_title.h"

class TLogging {
 public:
  TLogging(const TTimeStrings& TimeStrings, const TProcessImage& Image, TTextField& TbxLogFileName)
      : FTimeStrings(TimeStrings), FImage(Image), FTbxLogFileName(TbxLogFileName) {}

  std::string ExeDir;                  // ends in "/"
  std::string LoggingPath;             // ExeDir + "LogFiles/"
  std::string LogFileName;             // the current data log
  std::string EventLogFileName;        // the current event log
  std::string PMSLogFileName;          // the current PMS log
  std::string LogStr;                  // the line being built
  bool MadeCompassScreenShot = false;  // marks the next data record "ScreenShot,"

  // Swing records written to the data log, precise swing rows written to their file, and lines of
  // any of them that could not be written when they came.
  uint64_t DataRecords = 0;
  uint64_t SwingRows = 0;
  uint64_t WriteErrors = 0;
  // Hears the memo lines of the logs (the end of a spell of failed writes).
  std::function<void(const std::string&)> OnMemo;
  // Hears the error of the first line that fails after writing worked; empty: it is raised.
  std::function<void(const std::string&)> OnWriteError;
  // Hear of each swing record after it is written (the image still holds the swing's figures).
  TSwingListeners SwingListeners;

  // Sets ExeDir and LoggingPath and creates the "LogFiles" directory when it is missing.
  // False when the directory cannot be made.
  bool PrepareLoggingPath(const std::string& Dir);

  void AddToLog(std::string_view LogString);
  void AddToEventLog(std::string_view EventMessage);
  void AddToPMSLog(std::string_view LogString);
  // Appends Row (one precise swing row, without stamp and line feed) to RowFileName, with
  // SwingRowHeader first when the file is empty; kept like the lines of the other logs.
  void AddToSwingRows(const std::string& RowFileName, std::string_view Row);

  // Replaces FileName with Content whole (see ReplaceFileAtomically). When that fails the
  // content is kept, written by a later RetryPending unless newer content comes, and the error
  // raised.
  void ReplaceFile(const std::string& FileName, std::string Content);

  // Writes the kept lines (and a kept file) when it can; never raises.
  void RetryPending();
  // Lines kept and not yet written.
  size_t PendingLines() const { return FBacklog.Lines(); }
  const TLogBacklog& Backlog() const { return FBacklog; }

  void LogIDs();
  void LogData();
  void LogPMSRaw();
  void NewLogFileNames();

  // The record LogData appends, without stamp and without touching the screenshot mark.
  std::string FormatDataRecord() const;
  // The record LogPMSRaw appends, without stamp.
  std::string FormatPMSRecord() const;

 private:
  void AppendLine(const std::string& FileName, std::string_view Separator, std::string_view Text, bool CutLine,
                  TLogLineKind Kind);
  // Writes Line, or keeps it when it cannot be written or its file still has kept lines. Stamp:
  // the line's own stamp, which dates a spell it starts (empty: the time now).
  void WriteOrKeep(TKeptLine Line, const std::string& Stamp);
  void Written(TLogLineKind Kind);
  void EndSpellWhenWritten();

  TLogBacklog FBacklog;
  bool FFailing = false;        // lines have failed and not all of them are written yet
  std::string FFailedFrom;      // the stamp of the first failed line of the spell
  uint64_t FSpellWritten = 0;   // kept lines of the spell written since
  uint64_t FDroppedBefore = 0;  // the backlog's dropped count when the spell began
  std::string FKeptFileName;    // a file whose replacement is still to be written
  std::string FKeptFileContent;

  const TTimeStrings& FTimeStrings;
  const TProcessImage& FImage;
  TTextField& FTbxLogFileName;
};

inline constexpr const char* DataLogColumnHeader =
    "**,Status,AHHC_C,APC_C,ABC_C, WC_C,TPC_C1,TPC_C2,AMC_M,APC_M,TPC_M1,TPC_M2,AMR_M,APR_1,APR_2, TPR_1, TPR_2,"
    "TPR2_M, Minor, Major, Angle, QAmpX, QAmpY, QAngX, QAngY,Temp,Hygr,  Baro,";
