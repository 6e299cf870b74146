/*
 * Builds and writes the lines of the data, event and PMS logs and the swing rows. Every line goes
 * through AppendLine or AddToSwingRows into WriteOrKeep, which first calls RetryPending so that
 * older kept lines leave first, then appends the new line whole or hands it to the backlog. The
 * first failure of a spell records its start stamp and the backlog's dropped count, and is told to
 * OnWriteError or raised. EndSpellWhenWritten closes the spell once the backlog is empty.
 * ReplaceFile keeps one whole-file replacement that RetryPending tries again.
 */
#include "logging/u_logging.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

#include "logging/append_whole_line.h"
#include "logging/file_error_text.h"
#include "logging/parameter_file.h"
#include "logging/swing_row.h"
#include "logging/text_format.h"
#include "model/console_error.h"
#include "model/deferred_errors.h"
#include "model/text_limits.h"

namespace {

// Fields 2..27 of a data record: column header, width and value. Integers travel as doubles,
// which hold every 32-bit value exactly, so one rounding rule serves all of them.
struct TDataField {
  int Width;
  double (*Value)(const TProcessImage&);
};

// Multiplies the Q angles as radians into degrees before rounding, e.g. 0.5 gives 28.65, written
// as "   29".
constexpr double RadToDeg = 180.0 / std::numbers::pi;

// Follows the columns after Status in DataLogColumnHeader, one entry each; FormatDataRecord rounds
// each value at its Width. The Q amplitudes are scaled by 10000 first, so 0.00123 becomes 12.3 and
// is written "   12".
const TDataField DataFields[] = {
    {4, [](const TProcessImage& I) -> double { return I.HalfHeightCenter_Cap; }},
    {4, [](const TProcessImage& I) -> double { return I.APeakCenter_Cap; }},
    {4, [](const TProcessImage& I) -> double { return I.ABaseCenter_Cap; }},
    {4, [](const TProcessImage& I) -> double { return I.WidthCenter_Cap; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassCenter_Cap_HfSw1; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassCenter_Cap_HfSw2; }},
    {4, [](const TProcessImage& I) -> double { return I.AMidCenter_Mag; }},
    {4, [](const TProcessImage& I) -> double { return I.APeakCenter_Mag; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassCenter_Mag_HfSw1; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassCenter_Mag_HfSw2; }},
    {4, [](const TProcessImage& I) -> double { return I.AMidRim_Mag; }},
    {4, [](const TProcessImage& I) -> double { return I.APeakRim1_Mag_HfSw1; }},
    {4, [](const TProcessImage& I) -> double { return I.APeakRim1_Mag_HfSw2; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassRim1_Mag_HfSw1; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassRim1_Mag_HfSw2; }},
    {5, [](const TProcessImage& I) -> double { return I.TPassRim2_Mag; }},
    {5, [](const TProcessImage& I) { return I.EllipseMinorAxis_mm; }},
    {5, [](const TProcessImage& I) { return I.EllipseMajorAxis_mm; }},
    {5, [](const TProcessImage& I) { return I.PrecessionAngle_Degrees; }},
    {5, [](const TProcessImage& I) { return I.QAmplitudeX * 10000.0; }},
    {5, [](const TProcessImage& I) { return I.QAmplitudeY * 10000.0; }},
    {5, [](const TProcessImage& I) { return I.QAngleX * RadToDeg; }},
    {5, [](const TProcessImage& I) { return I.QAngleY * RadToDeg; }},
    {3, [](const TProcessImage& I) -> double { return I.BME_Temperature; }},
    {3, [](const TProcessImage& I) -> double { return I.BME_Hygro; }},
    {5, [](const TProcessImage& I) -> double { return I.BME_Baro; }},
};

}  // namespace

bool TLogging::PrepareLoggingPath(const std::string& Dir) {
  ExeDir = Dir;
  // Adds the slash only when missing, so "/opt/run" and "/opt/run/" both give
  // "/opt/run/LogFiles/".
  if (ExeDir.empty() || ExeDir.back() != '/') ExeDir += '/';
  LoggingPath = ExeDir + "LogFiles/";
  struct stat St {};
  // An existing path that is not a directory gives false without trying mkdir; mkdir makes only
  // the last level, so a missing parent also gives false.
  if (::stat(LoggingPath.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  return ::mkdir(LoggingPath.c_str(), 0755) == 0;
}

void TLogging::AppendLine(const std::string& FileName, std::string_view Separator, std::string_view Text, bool CutLine,
                          TLogLineKind Kind) {
  // Read once: it starts the line and, through WriteOrKeep, dates a spell this line may open.
  const std::string Stamp = FTimeStrings.DateTimeStamp();
  std::string Line = Stamp;
  Line += Separator;
  // With CutLine the whole line, stamp included, is cut to MaxTextLength; otherwise Cut255
  // shortens only the text and the stamp and separator come on top of it.
  if (CutLine) {
    Line += Text;
    if (Line.size() > MaxTextLength) Line.resize(MaxTextLength);
  } else {
    Line += Cut255(Text);
  }
  // Added after the cut, so a long line still ends in a line feed.
  Line += '\n';

  WriteOrKeep({FileName, std::move(Line), Kind, {}}, Stamp);
}

void TLogging::AddToSwingRows(const std::string& RowFileName, std::string_view Row) {
  std::string Line;
  Line.reserve(Row.size() + 1);
  Line += Row;
  Line += '\n';
  // No stamp is passed, so a spell opened by a row is dated when it fails.
  WriteOrKeep({RowFileName, std::move(Line), TLogLineKind::Row, SwingRowHeader}, {});
}

void TLogging::WriteOrKeep(TKeptLine Line, const std::string& Stamp) {
  // Kept lines go first, so once writing works the older lines of every file are written before
  // this one.
  RetryPending();
  // A file with kept lines takes no newer line before them.
  const TLineAppend Append = FBacklog.HoldsFile(Line.FileName) ? TLineAppend{ENOSPC, "Can't write log file"}
                                                               : AppendWholeLine(Line.FileName, Line.Line, Line.Header);
  if (Append.Error == 0) {
    Written(Line.Kind);
    return;
  }
  // Counts every line not written now, whether it failed or was held back behind kept lines.
  ++WriteErrors;
  // Only the first failure of a spell is told; the later ones are kept in silence.
  if (FFailing) {
    FBacklog.Keep(std::move(Line));
    return;
  }
  FFailing = true;
  FFailedFrom = Stamp.empty() ? FTimeStrings.DateTimeStamp() : Stamp;
  FSpellWritten = 0;
  // Read before this line is kept, so the closing message counts only the lines lost during this
  // spell.
  FDroppedBefore = FBacklog.Dropped();
  const std::string Message = FileErrorText(Append.Step, Line.FileName, Append.Error);
  // Kept before raising, so the line survives the exception; FFailing stays set and the caller's
  // next failures are silent.
  FBacklog.Keep(std::move(Line));
  if (!OnWriteError) throw EInOutError(Message);
  OnWriteError(Message);
}

void TLogging::Written(TLogLineKind Kind) {
  // Only swing records and rows are counted; headers, marker, event and PMS lines are not.
  if (Kind == TLogLineKind::Record) ++DataRecords;
  if (Kind == TLogLineKind::Row) ++SwingRows;
}

void TLogging::RetryPending() {
  if (!FKeptFileName.empty()) {
    try {
      // A kept replacement is retried first; its failure is swallowed and it stays kept for the
      // next call, which is why RetryPending never raises.
      ReplaceFileAtomically(FKeptFileName, FKeptFileContent);
      FKeptFileName.clear();
      FKeptFileContent.clear();
    } catch (...) {
    }
  }
  if (FBacklog.Empty()) return;
  FSpellWritten += FBacklog.WriteOut([this](const TKeptLine& Kept) {
    // Returns true only after the line was appended and counted like a fresh one; the sum of these
    // is added to the spell's written count.
    if (AppendWholeLine(Kept.FileName, Kept.Line, Kept.Header).Error != 0) return false;
    Written(Kept.Kind);
    return true;
  });
  EndSpellWhenWritten();
}

void TLogging::EndSpellWhenWritten() {
  // Ends a spell only when one has begun and nothing is left kept.
  if (!FFailing || !FBacklog.Empty()) return;
  FFailing = false;
  const std::string Message = "Log writes failed from " + FFailedFrom + " to " + FTimeStrings.DateTimeStamp() + ": " +
                              std::to_string(FSpellWritten) + " lines kept and written, " +
                              std::to_string(FBacklog.Dropped() - FDroppedBefore) + " lost";
  if (OnMemo) OnMemo(Message);
  try {
    // FFailing is already cleared, so a failure here opens a new spell of its own.
    AddToEventLog(Message);
  } catch (const std::exception& E) {
    // Failing again at once: the line is kept like any other, the new spell's error told here.
    if (OnMemo) OnMemo(std::string("Error: ") + E.what());
  }
}

void TLogging::ReplaceFile(const std::string& FileName, std::string Content) {
  try {
    ReplaceFileAtomically(FileName, Content);
    // A kept replacement of the same file is discarded, as this newer content supersedes it.
    if (FKeptFileName == FileName) {
      FKeptFileName.clear();
      FKeptFileContent.clear();
    }
  } catch (...) {
    // Overwrites any kept replacement, even one of another file, so only the latest failed one is
    // retried.
    FKeptFileName = FileName;
    FKeptFileContent = std::move(Content);
    throw;
  }
}

void TLogging::AddToLog(std::string_view LogString) {
  AppendLine(LogFileName, "", LogString, true, TLogLineKind::Data);
}

void TLogging::AddToEventLog(std::string_view EventMessage) {
  AppendLine(EventLogFileName, ": ", EventMessage, false, TLogLineKind::Event);
}

void TLogging::AddToPMSLog(std::string_view LogString) {
  AppendLine(PMSLogFileName, "", LogString, true, TLogLineKind::PMS);
}

void TLogging::LogIDs() {
  // Written as an ordinary data-log line, so it is counted as Data, not as a record.
  LogStr = DataLogColumnHeader;
  AddToLog(LogStr);
}

std::string TLogging::FormatDataRecord() const {
  // The status goes in hex right-aligned in 8, e.g. 0x1A gives " ,      1A, "; each field then
  // adds its value and ", ", so the record ends in ", ".
  std::string Record = " ," + Fmt("%8X", FImage.Status) + ", ";
  for (const TDataField& Field : DataFields) {
    Record += FormatRounded(Field.Value(FImage), Field.Width);
    Record += ", ";
  }
  return Record;
}

void TLogging::LogData() {
  LogStr = FormatDataRecord();
  if (MadeCompassScreenShot) LogStr += "ScreenShot,";
  // Cleared before writing, so a record that fails still uses the mark and the next record does
  // not carry it.
  MadeCompassScreenShot = false;
  // The swing happened whether or not its line could be written: its listeners hear of it anyway.
  try {
    AppendLine(LogFileName, "", LogStr, true, TLogLineKind::Record);
  } catch (...) {
    SwingListeners.Notify();
    throw;
  }
  SwingListeners.Notify();
}

std::string TLogging::FormatPMSRecord() const {
  int PMSStatus = 0;
  // Bit 0 HalfSwing, bit 6 SeenCenter_Mag, bit 7 SeenCenter_Cap; all three together give 193.
  if (FImage.HalfSwing) PMSStatus += 1;
  if (FImage.SeenCenter_Mag) PMSStatus += 64;
  if (FImage.SeenCenter_Cap) PMSStatus += 128;
  return Fmt(" *, %4d, %5d, %4d, %4d, %4d, %4d", PMSStatus, FImage.PositionCounter, FImage.ADC_North, FImage.ADC_South,
             FImage.ADC_East, FImage.ADC_West);
}

void TLogging::LogPMSRaw() {
  LogStr = FormatPMSRecord();
  AddToPMSLog(LogStr);
}

void TLogging::NewLogFileNames() {
  // The stem is date and hour-minute, e.g. "LogFiles/26-12-16_2330"; two calls within one minute
  // give the same names, and the headers are then appended to the existing files.
  LogFileName = LoggingPath + FTimeStrings.DateTimeStamp2();
  FTbxLogFileName.Text = LogFileName;
  EventLogFileName = LogFileName + ".event";
  PMSLogFileName = LogFileName + ".pms";
  LogFileName += ".log";
  // Each file gets its header even when another cannot be written.
  const std::string Header = std::string("**") + ProgramTitle;
  TDeferredErrors Deferred;
  Deferred.Try([&] { AddToLog(Header); });
  Deferred.Try([&] { AddToEventLog(Header); });
  Deferred.Try([&] { AddToPMSLog(Header); });
  Deferred.Try([&] { LogIDs(); });
  // Raised only after every header has been tried.
  Deferred.RaiseFirst();
}
