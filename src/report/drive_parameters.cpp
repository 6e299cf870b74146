/*
 * Reads a Parameters.txt the way the console does at start-up and produces the controller settings
 * its commands carry. DriveParametersFromText splits the text into lines, starts from the default
 * values and lets each numbered row of the parameter table take its line through TakeLine. The
 * first line that cannot be used stops the read with its problem. It then applies the console's
 * start-up additions, lets TDriveSettings derive the amplitude target and follow the measured
 * period, and copies the set into TControllerSettings through SettingsOf. FindDriveParameters
 * chooses which file to read.
 */
#include "report/drive_parameters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "logging/parameter_file.h"
#include "model/form_main.h"
#include "model/parameter_table.h"
#include "processing/drive_settings.h"

namespace fs = std::filesystem;

namespace {

// The 10-bit converter of the current source.
constexpr double CurrentLimit = 1023;

std::string LineName(const TParameterDef& Row) {
  return "line " + std::to_string(Row.FileLine) + " (" + Row.Name + ")";
}

// One line of the file into the set, as the console takes it; the problem, or "".
std::string TakeLine(const TParameterDef& Row, const std::string& Text, TParameterSet& P) {
  // Any other text, including "true" or "1", sets the flag to 0; no text is rejected as a flag.
  if (Row.Width == TParamWidth::Bool) {
    SetIntegerValue(P, Row, Text == "TRUE" ? 1 : 0);  // exactly "TRUE", as the console reads it
    return "";
  }
  if (Row.Width == TParamWidth::Real) {
    double Value = 0;
    const TRealLine Result = ParseFileReal(Text, Value);
    if (Result == TRealLine::NotANumber) return LineName(Row) + " is not a number: \"" + Text + "\"";
    if (Result == TRealLine::DoesNotFit) return LineName(Row) + " does not fit a real: \"" + Text + "\"";
    SetRealValue(P, Row, Value);
    return "";
  }
  // What is neither a flag nor a real is an integer of the row's width, taken only within
  // 0..MaxValue(Width); a negative value is refused rather than wrapped.
  int64_t Value = 0;
  if (!ParseFileInteger(Text, Value)) return LineName(Row) + " is not a number: \"" + Text + "\"";
  if (Value < 0 || Value > MaxValue(Row.Width))
    return LineName(Row) + " " + std::to_string(Value) + " does not fit 0.." + std::to_string(MaxValue(Row.Width));
  SetIntegerValue(P, Row, Value);
  return "";
}

// The settings of the command the console builds from the set (see link/command_message.cpp).
TControllerSettings SettingsOf(const TParameterSet& P) {
  TControllerSettings S;
  // Only the low two bits of each mode reach the enum cast, so a larger value in the file folds
  // into 0..3 instead of making an out-of-range enum.
  S.Drive_SyncMode = static_cast<TDriveSync>(P.Drive_SyncMode & 3u);
  S.RimSyncMode = static_cast<TRimSync>(P.RimSyncMode & 3u);
  S.AmplitudeControlMode = static_cast<TAmplitudeControl>(P.AmplitudeControlMode & 3u);
  S.EnableDetectorCenterPass_Mag = P.EnableDetectorCenterPass_Mag;
  S.EnableDetectorCenterPass_Cap = P.EnableDetectorCenterPass_Cap;
  S.EnableDetectorRimPass_Mag = P.EnableDetectorRimPass_Mag;
  S.ForceMaximalDriveCurrent = P.ForceMaximalDriveCurrent;
  S.ForceMinimalDriveCurrent = P.ForceMinimalDriveCurrent;
  S.EnableDrive = P.EnableDrive;
  S.TStartLookForCenter_Mag = P.TStartLookForCenter_Mag;
  S.TMissedCenter_Mag = P.TMissedCenter_Mag;
  S.TStartLookForCenter_Cap = P.TStartLookForCenter_Cap;
  S.TMissedCenter_Cap = P.TMissedCenter_Cap;
  S.TStartLookForRim1_Mag = P.TStartLookForRim1_Mag;
  S.TMissedRim1_Mag = P.TMissedRim1_Mag;
  S.TStartLookForRim2_Mag = P.TStartLookForRim2_Mag;
  S.TMissedRim2_Mag = P.TMissedRim2_Mag;
  S.SetPoint_Amplitude_Ticks = P.SetPoint_Amplitude_Ticks;
  // The drive window is centred on Drive_Position. For example, position 1000 with width 301 gives
  // Half 150, so the window runs from 850 to 1150; position 100 with width 400 gives 0 to 300, the
  // start held at 0 and the stop at 65535.
  const uint32_t Half = P.Drive_Width / 2u;
  S.TDrive_Start = static_cast<uint16_t>(P.Drive_Position >= Half ? P.Drive_Position - Half : 0u);
  S.TDrive_Stop = static_cast<uint16_t>(std::min<uint32_t>(P.Drive_Position + Half, 65535u));
  S.Drive_MinimalCurrent = P.Drive_MinimalCurrent;
  S.Drive_MaximalCurrent = P.Drive_MaximalCurrent;
  S.DDS_FrequencyWord = P.DDS_FrequencyWord;
  S.Divider_T5 = P.Divider_T5;
  S.Divider_Final = P.Divider_Final;
  return S;
}

}  // namespace

// A setting above the converter's limit acts as the limit: 2000 reads as 1023.
double TDriveParameters::MaximalCurrent() const {
  return std::min<double>(Settings.Drive_MaximalCurrent, CurrentLimit);
}

double TDriveParameters::MinimalCurrent() const {
  return std::min<double>(Settings.Drive_MinimalCurrent, CurrentLimit);
}

TDriveParameters DriveParametersFromText(std::string_view Text, uint32_t PeriodTicks) {
  std::vector<std::string> Lines;
  std::istringstream In{std::string(Text)};
  std::string Line;
  // At most ParameterFileLines lines are kept. A trailing carriage return is dropped so files with
  // CRLF line ends read the same as those with LF.
  while (Lines.size() < static_cast<size_t>(ParameterFileLines) && std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Lines.push_back(Line);
  }
  TDriveParameters D;
  TParameterSet P;
  SetDefaultValues(P);
  for (const TParameterDef& Row : ParameterTable()) {
    if (Row.FileLine == 0) continue;
    // FileLine counts from 1, so a row whose line lies past the text read makes the whole file
    // unusable.
    if (static_cast<size_t>(Row.FileLine) > Lines.size()) {
      D.Problem = LineName(Row) + " is missing";
      return D;
    }
    // Rows are taken in table order, so the problem reported is the first bad row in that order.
    D.Problem = TakeLine(Row, Lines[static_cast<size_t>(Row.FileLine - 1)], P);
    if (!D.Problem.empty()) return D;
  }
  // What the console's start-up adds: the rim detector with a rim sync mode, the drive switched
  // on, the amplitude's target in ticks.
  P.EnableDetectorRimPass_Mag = P.RimSyncMode != RimSyncByNone;
  P.EnableDrive = true;
  // The drive's derived values are written back into P, which is why SettingsOf is called only
  // after these steps.
  TFormMain Form;
  TDriveSettings Drive(P, Form);
  Drive.RecalculateAmplitudeSettings();
  // As the console follows the period its swings measure (two swings in a row agreeing on it).
  Drive.FollowPeriod(PeriodTicks);
  Drive.FollowPeriod(PeriodTicks);
  // Known is set only on this path; every early return leaves it false with Problem filled in.
  D.Settings = SettingsOf(P);
  D.SetPointAmplitudeMm = P.SetPoint_Amplitude_mm;
  D.RimCoilRadiusMm = P.RimCoilRadius_mm;
  D.Known = true;
  return D;
}

TDriveParameters FindDriveParameters(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs,
                                     uint32_t PeriodTicks) {
  std::vector<fs::path> Folders;
  // The logs' folders are tried from the last log back to the first, then the Paths in their given
  // order. The first folder holding a regular Parameters.txt decides, even when that file then
  // proves unusable.
  for (auto L = Logs.rbegin(); L != Logs.rend(); ++L) Folders.push_back(fs::path(*L).parent_path());
  for (const std::string& P : Paths) Folders.push_back(fs::path(P));
  for (const fs::path& Folder : Folders) {
    std::error_code Ec;
    const fs::path File = Folder / "Parameters.txt";
    // The error_code form does not throw, so a folder that cannot be examined is passed over as
    // having no file.
    if (!fs::is_regular_file(File, Ec)) continue;
    TDriveParameters D;
    std::ifstream In(File, std::ios::binary);
    // 27 short lines: what lies beyond the first 64 KiB is no parameter file's.
    std::string Text(64 * 1024, '\0');
    In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
    // gcount gives the bytes actually read, so a short file shrinks the buffer to its size.
    // Reaching the end early sets only eof and fail, not bad, so it counts as a successful read.
    Text.resize(static_cast<size_t>(std::max<std::streamsize>(In.gcount(), 0)));
    if (In.bad() || !In.is_open())
      D.Problem = "cannot be read";
    else
      D = DriveParametersFromText(Text, PeriodTicks);
    D.File = File.string();
    // A problem is prefixed with the file's path, so the message names which Parameters.txt was at
    // fault.
    if (!D.Known) D.Problem = D.File + ": " + D.Problem;
    return D;
  }
  TDriveParameters D;
  D.Problem = "no Parameters.txt beside the data logs";
  return D;
}
