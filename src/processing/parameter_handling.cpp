/*
 * Moves the parameter set between the variables, the window's fields, the parameter file and the
 * event log, driven by the ParameterTable rows, which give each value's width, field, file line
 * and mode buttons. Loading reads the file's lines and checks every one in TakeParameterLines
 * before any is taken over. It then shows them and recalculates the derived drive values through
 * FDrive. Storing reads the fields back first, so the file holds what the window shows. Steps that
 * should not stop the rest run through TDeferredErrors.Try, and RaiseFirst raises the first
 * failure after the later steps have run.
 */
#include "processing/parameter_handling.h"

#include "model/deferred_errors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "logging/parameter_file.h"
#include "logging/text_format.h"
#include "logging/u_numstrings.h"
#include "model/console_error.h"
#include "model/parameter_table.h"
#include "processing/parameter_format.h"
#include "processing/parameter_listing.h"

namespace {

// The widths read from the file as whole numbers; Bool and Real rows are parsed their own way.
bool IsInteger(TParamWidth Width) {
  return Width == TParamWidth::U16 || Width == TParamWidth::U32 || Width == TParamWidth::Mode;
}

// A value of the file, checked and waiting to be taken over.
struct TStagedValue {
  // The row the value belongs to; only the member that matches the row's width is used when it is
  // taken over.
  const TParameterDef* Row;
  int64_t Integer = 0;
  double Real = 0.0;
};

}  // namespace

// The leading :: calls the free SetDefaultValues on P, not this member, which would call itself.
void TParameterHandling::SetDefaultValues() {
  ::SetDefaultValues(P);
}

void TParameterHandling::ButtSetDefaultParametersClick() {
  SetDefaultValues();
  // The derived values are recalculated before the fields are written and the file is stored, so
  // the stored and listed set matches the defaults.
  FDrive.RecalculateFrequencies();
  FDrive.RecalculateAmplitudeSettings();
  WriteParametersToTextBoxes();
  // A file that cannot be written yet is kept for later; the set is logged all the same.
  TDeferredErrors Deferred;
  // WriteParametersToFile reads the fields back first, so the values just written to the fields
  // are what reaches the file.
  Deferred.Try([this] { WriteParametersToFile(); });
  Deferred.Try([this] {
    FLogging.AddToEventLog("Set Default Parameters");
    WriteParametersToEventLog();
  });
  Deferred.RaiseFirst();
}

void TParameterHandling::WriteParametersToTextBoxes() {
  for (const TParameterDef& Row : ParameterTable()) {
    if (Row.Width == TParamWidth::Mode) {
      // Modes are shown from their Temp companion; a value outside 0..MaxValue(Mode) checks no
      // button and is not applied, while a row without a button for the value still has it set
      // through SetIntegerValue.
      const int32_t Mode = P.*Row.Temp;
      if (Mode < 0 || Mode > MaxValue(TParamWidth::Mode)) continue;
      if (TRadioButton TFormMain::*Button = Row.Buttons[static_cast<size_t>(Mode)]) (F.*Button).SetChecked(true);
      SetIntegerValue(P, Row, Mode);
    } else if (Row.Field) {
      (F.*Row.Field).Text = Row.Width == TParamWidth::Real ? FormatReal(Row.Format, RealValue(P, Row))
                                                           : FormatInteger(Row.Format, IntegerValue(P, Row));
    }
  }
}

// Only rows marked ReadFromField are read; reals take FRVal's result unchecked, and integers must
// fit 0..MaxValue of their width.
void TParameterHandling::ReadParametersFromTextBoxes() {
  for (const TParameterDef& Row : ParameterTable()) {
    if (!Row.ReadFromField) continue;
    const std::string& Text = (F.*Row.Field).Text;
    if (Row.Width == TParamWidth::Real) {
      SetRealValue(P, Row, FRVal(Text));
      continue;
    }
    const int64_t Value = FIVal(Text);
    if (Value < 0 || Value > MaxValue(Row.Width))
      throw ERangeError(Fmt("Range check error: %s holds %lld, which does not fit 0..%lld", Row.Name,
                            static_cast<long long>(Value), static_cast<long long>(MaxValue(Row.Width))));
    SetIntegerValue(P, Row, Value);
  }
  // The derived values follow the edited fields; a range error thrown above skips this
  // recalculation.
  FDrive.RecalculateAmplitudeSettings();
  FDrive.RecalculateFrequencies();
}

std::string TParameterHandling::FileContent() const {
  // Lines that no row fills stay empty, so the file always has ParameterFileLines lines, each
  // ending in a newline.
  std::vector<std::string> Lines(ParameterFileLines);
  for (const TParameterDef& Row : ParameterTable()) {
    if (Row.FileLine == 0) continue;
    std::string& Line = Lines[static_cast<size_t>(Row.FileLine - 1)];
    switch (Row.Width) {
      case TParamWidth::Bool:
        // TRUE and FALSE are the exact spellings TakeParameterLines reads back.
        Line = IntegerValue(P, Row) ? "TRUE" : "FALSE";
        break;
      case TParamWidth::Real:
        Line = FormatFileReal(RealValue(P, Row));
        break;
      default:
        Line = Fmt("%lld", static_cast<long long>(IntegerValue(P, Row)));
        break;
    }
  }
  std::string Content;
  for (const std::string& Line : Lines) Content += Line + "\n";
  return Content;
}

void TParameterHandling::WriteParametersToFile() {
  ReadParametersFromTextBoxes();
  FLogging.ReplaceFile(P.ParameterFileName, FileContent());
}

bool TParameterHandling::RejectFile(const std::string& Problem) {
  // Keep the operator's file for inspection before the defaults write a new one; the event log
  // comes last, so a log that cannot be written keeps neither the file nor the defaults away.
  const std::string Kept = P.ParameterFileName + ".bad";
  std::error_code Ec;
  // When renaming fails, a copy that overwrites any older .bad file is tried, and Ec ends up
  // holding the copy's result.
  std::filesystem::rename(P.ParameterFileName, Kept, Ec);
  if (Ec) {
    std::filesystem::copy_file(P.ParameterFileName, Kept, std::filesystem::copy_options::overwrite_existing, Ec);
  }
  const std::string Message = "Parameter File " + Problem;
  F.MemoAdd(Message);
  if (Ec) F.MemoAdd("Can't keep Parameter File: " + Ec.message());
  // The event-log lines go through FDeferred, so a log failure here is raised only after
  // ReadParametersOrSetDefaults or ReadParametersOrSetDemo has put in the replacement set.
  FDeferred.Try([&] { FLogging.AddToEventLog(Message); });
  if (!Ec) FDeferred.Try([&] { FLogging.AddToEventLog("Parameter File kept as " + Kept); });
  // Always false, so a caller can return it directly as "file not used".
  return false;
}

bool TParameterHandling::ReadParametersFromFile() {
  std::error_code Ec;
  // A missing file, or one whose existence cannot be checked, is not rejected: nothing is renamed
  // and no memo line is written here.
  if (!std::filesystem::exists(P.ParameterFileName, Ec)) return false;

  std::ifstream In(P.ParameterFileName, std::ios::binary);
  if (!In) return RejectFile("can't be opened");
  std::vector<std::string> Lines;
  std::string Line;
  // At most ParameterFileLines lines are read; anything after them is ignored.
  while (Lines.size() < static_cast<size_t>(ParameterFileLines) && std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();  // a file edited with CR LF line ends
    Lines.push_back(Line);
  }
  // Only bad() counts as a read failure; the eof and fail bits at the end of a short file are
  // normal, and missing lines are reported by TakeParameterLines.
  if (In.bad()) return RejectFile("can't be read");

  const std::string Problem = TakeParameterLines(Lines);
  if (!Problem.empty()) return RejectFile(Problem);
  WriteParametersToTextBoxes();
  // The derived values are recalculated even when the listing cannot be logged.
  TDeferredErrors Deferred;
  Deferred.Try([this] { WriteParametersToEventLog(); });
  FDrive.RecalculateFrequencies();
  FDrive.RecalculateAmplitudeSettings();
  Deferred.RaiseFirst();
  return true;
}

std::string TParameterHandling::TakeParameterLines(const std::vector<std::string>& Lines) {
  // Check every line before anything is taken over.
  std::vector<TStagedValue> Staged;
  for (const TParameterDef& Row : ParameterTable()) {
    if (Row.FileLine == 0) continue;
    const auto Where = Fmt("line %d (%s)", Row.FileLine, Row.Name);
    // Example: in a file of 8 lines, the first row with a FileLine above 8 stops the check and its
    // line and name are reported.
    if (static_cast<size_t>(Row.FileLine) > Lines.size()) return Where + " is missing";
    const std::string& Text = Lines[static_cast<size_t>(Row.FileLine - 1)];
    TStagedValue Value{&Row};
    if (Row.Width == TParamWidth::Bool) {
      Value.Integer = Text == "TRUE";  // exactly: "true" or "TRUE " leave the detector off
    } else if (Row.Width == TParamWidth::Real) {
      const TRealLine Result = ParseFileReal(Text, Value.Real);
      if (Result == TRealLine::NotANumber) return Where + " is not a number: \"" + Text + "\"";
      if (Result == TRealLine::DoesNotFit) return Where + " does not fit a real: \"" + Text + "\"";
    } else if (IsInteger(Row.Width)) {
      if (!ParseFileInteger(Text, Value.Integer)) return Where + " is not a number: \"" + Text + "\"";
      const auto Number = static_cast<long long>(Value.Integer);
      // A mode gets a message of its own before the general range check.
      if (Row.Width == TParamWidth::Mode && (Number < 0 || Number > MaxValue(Row.Width)))
        return Where + Fmt(" %lld is not a mode 0..3", Number);
      if (Number < 0 || Number > MaxValue(Row.Width))
        return Where + Fmt(" %lld does not fit 0..%lld", Number, static_cast<long long>(MaxValue(Row.Width)));
    }
    Staged.push_back(Value);
  }

  // Because nothing is taken over until every line has passed, a bad line leaves every variable,
  // field and check box as it was.
  for (const TStagedValue& Value : Staged) {
    const TParameterDef& Row = *Value.Row;
    // A mode goes only into its Temp companion; WriteParametersToTextBoxes later checks its button
    // and applies it.
    if (Row.Width == TParamWidth::Mode)
      P.*Row.Temp = static_cast<int32_t>(Value.Integer);
    else if (Row.Width == TParamWidth::Bool)
      (F.*Row.CheckBox).SetChecked(Value.Integer != 0);  // its change handler sets the flag
    else if (Row.Width == TParamWidth::Real)
      SetRealValue(P, Row, Value.Real);
    else
      SetIntegerValue(P, Row, Value.Integer);
  }
  return "";
}

bool TParameterHandling::CheckParameters() {
  bool Result = true;
  // Each failing rule adds its memo line and the checks go on, so every failure is reported in one
  // pass.
  const auto Fail = [&](const char* Message) {
    F.MemoAdd(Message);
    Result = false;
  };
  if (!(P.TMissedCenter_Mag > P.TStartLookForCenter_Mag)) Fail("Missed, Look Center_Mag");
  if (!(P.TMissedCenter_Cap > P.TStartLookForCenter_Cap)) Fail("Missed, Look Center Cap");
  if (!(P.Drive_MaximalCurrent > P.Drive_MinimalCurrent)) Fail("Min / Max Current");
  // Keeps the start of the drive pulse, Drive_Position - Drive_Width div 2, above zero.
  if (!(P.Drive_Width * 0.5 < P.Drive_Position)) {
    Fail("Drive Mid / Width");
    // Only the variable is reset to 0; the field is not rewritten here.
    P.Drive_Width = 0;
  }
  return Result;
}

void TParameterHandling::WriteParametersToEventLog() {
  for (const std::string& Line : ParameterListing(P, FImage)) FLogging.AddToEventLog(Line);
}

void TParameterHandling::ButtChangeParametersClick() {
  ReadParametersFromTextBoxes();
  if (!CheckParameters()) {
    // The variables already hold the fields that were read, since ReadParametersFromTextBoxes took
    // them over before the check.
    F.ButtChangeParameters.FontColor = clRed;
    return;
  }
  F.ButtChangeParameters.FontColor = clBlack;
  // A file that cannot be written yet is kept and written later: the change takes effect now.
  TDeferredErrors Deferred;
  Deferred.Try([this] { WriteParametersToFile(); });
  FDrive.RecalculateFrequencies();
  FDrive.RecalculateAmplitudeSettings();
  // Raised even when writing the file failed, since that error is only raised at RaiseFirst.
  P.StoreInEEPROM = true;
  Deferred.Try([this] {
    FLogging.AddToLog("** Changed Parameters");
    WriteParametersToEventLog();
  });
  Deferred.RaiseFirst();
}

void TParameterHandling::ReadParametersOrSetDefaults() {
  // A missing file and a rejected file both lead to the defaults.
  if (ReadParametersFromFile()) return;
  F.MemoAdd("Can't Read Parameter File");
  F.MemoAdd("Setting Defaults");
  // The defaults run through FDeferred too, so RaiseFirst raises the earliest failure: a rejected
  // file's log error comes before any error of the defaults.
  FDeferred.Try([this] { ButtSetDefaultParametersClick(); });
  FDeferred.RaiseFirst();
}

void TParameterHandling::SetDemoParameters(std::string_view Text) {
  std::vector<std::string> Lines;
  size_t Begin = 0;
  // Only the first ParameterFileLines lines are split off; a trailing newline adds no empty line.
  while (Begin < Text.size() && Lines.size() < static_cast<size_t>(ParameterFileLines)) {
    const size_t End = std::min(Text.find('\n', Begin), Text.size());
    Lines.emplace_back(Text.substr(Begin, End - Begin));
    Begin = End + 1;
  }
  // The frequency word is no line of the file: the demo keeps the default one.
  SetDefaultValues();
  // With the defaults in first, every value that has no line in the text keeps its default.
  const std::string Problem = TakeParameterLines(Lines);
  if (!Problem.empty()) {
    // Never seen with the set built into the program; the defaults stand in for it.
    F.MemoAdd("Demo Parameters " + Problem);
    F.MemoAdd("Setting Defaults");
    // Here any error of the defaults is thrown directly, not deferred.
    ButtSetDefaultParametersClick();
    return;
  }
  WriteParametersToTextBoxes();
  FDrive.RecalculateFrequencies();
  FDrive.RecalculateAmplitudeSettings();
  F.MemoAdd("Demo Parameters used");
  TDeferredErrors Deferred;
  Deferred.Try([this] { WriteParametersToFile(); });
  Deferred.Try([this] {
    FLogging.AddToEventLog("Set Demo Parameters");
    WriteParametersToEventLog();
  });
  Deferred.RaiseFirst();
}

void TParameterHandling::ReadParametersOrSetDemo(std::string_view Text) {
  if (ReadParametersFromFile()) return;
  // As with the defaults, a rejected file's log errors are raised only after the demo set has been
  // tried.
  FDeferred.Try([this, Text] { SetDemoParameters(Text); });
  FDeferred.RaiseFirst();
}
