#pragma once
// Whether the parameters let the console record a swing at all. A swing record is written at
// every second pass of the centre-pass detector the drive is timed from, so only with the sync
// mode "Center Mag" or "Center Cap" and that detector on, and not while "Position Only" stops the
// handling after the centre passes; any other set records nothing, however long it talks. While
// talking, the memo and the event log say so once when talking begins and once after each change
// of the parameters that leaves it so, in a line beginning "No swing can be recorded: ".

#include <string>
#include <vector>

#include "logging/u_logging.h"
#include "model/form_main.h"
#include "model/parameter_set.h"

inline constexpr const char* NoSwingLinePrefix = "No swing can be recorded: ";

// Why no swing can be recorded with these parameters, in a keeper's words: which detector is
// off, which sync mode is chosen and which parameter to set; "" when swings can be recorded.
std::string NoSwingReason(const TParameterSet& Parameters);

class TSwingRecordingCheck {
 public:
  TSwingRecordingCheck(const TParameterSet& Parameters, TLogging& Logging, TFormMain& Form)
      : FParameters(Parameters), FLogging(Logging), FForm(Form) {}

  // Talking began: the line, when no swing can be recorded.
  void TalkStarted();
  // At each exchange while talking: the line again when the parameters have changed since the
  // last look and still record no swing. Nothing while they stay as they are.
  void Check();

 private:
  // The stored parameters (every line of Parameters.txt) and "Position Only" as numbers, to
  // notice a change.
  void ReadValues(std::vector<double>& Values) const;
  void Tell();

  const TParameterSet& FParameters;
  TLogging& FLogging;
  TFormMain& FForm;
  std::vector<double> FLast;  // as the last look found them
  std::vector<double> FNow;
};
