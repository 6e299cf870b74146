#pragma once
// The operations that move the parameter set between its variables, the main window's fields,
// "Parameters.txt" and the event log, check it, and take the operator's edits into use ("Change
// Parms") or go back to the defaults ("Defaults").
//
// An owner wires them once:
//   TDriveSettings Drive(Parameters, Form);
//   TParameterHandling Handling(Parameters, Form, Drive, Logging, Image);
//   Form.ButtChangeParameters.OnClick = [&] { Handling.ButtChangeParametersClick(); };
//   Form.ButtSetDefaultParameters4.OnClick = [&] { Handling.ButtSetDefaultParametersClick(); };
// The detector check boxes' and mode radio buttons' own change handlers (which set the flags and
// modes) belong to the window; the file reaches the two detector flags through them.

#include <string>
#include <string_view>
#include <vector>

#include "logging/u_logging.h"
#include "model/deferred_errors.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/drive_settings.h"

class TParameterHandling {
 public:
  TParameterHandling(TParameterSet& Parameters, TFormMain& Form, TDriveSettings& Drive, TLogging& Logging,
                     const TProcessImage& Image)
      : P(Parameters), F(Form), FDrive(Drive), FLogging(Logging), FImage(Image) {}

  // "Defaults": the default values, recalculated, shown, stored and listed. The modes go back to
  // the values last read from the file; the switches stay as they are.
  void ButtSetDefaultParametersClick();
  // The radio buttons (applying the modes read from the file) and the fields from the variables.
  void WriteParametersToTextBoxes();
  // The fields into the variables, in order; a number that does not fit its variable stops the
  // reading there with ERangeError (the fields before it have been taken over).
  void ReadParametersFromTextBoxes();
  // What the fields show, into "Parameters.txt" (replaced whole, never half-written).
  void WriteParametersToFile();
  // False when there is no file, or when it cannot be used: then the memo says which line is
  // wrong and why, the file is kept as "Parameters.txt.bad", and nothing has changed.
  bool ReadParametersFromFile();
  // True when the set is consistent; otherwise one memo line per failing rule, in rule order.
  bool CheckParameters();
  // The 31-line parameter block, into the event log.
  void WriteParametersToEventLog();
  // "Change Parms": read, check (caption red and stop on failure), store, recalculate, ask the
  // controller to store its settings, log.
  void ButtChangeParametersClick();
  // Start-up: the file, or when it cannot be read "Can't Read Parameter File", "Setting Defaults"
  // and the defaults (which write a new file).
  void ReadParametersOrSetDefaults();
  // Beside the simulated pendulum: the demo set, the defaults with the values of Text (the 27
  // lines of a parameter file), shown, stored as the parameter file and listed; the memo says
  // "Demo Parameters used".
  void SetDemoParameters(std::string_view Text);
  // Start-up beside the simulated pendulum: the file, or when it cannot be read the demo set.
  void ReadParametersOrSetDemo(std::string_view Text);

 private:
  bool RejectFile(const std::string& Problem);
  // The 23 values of the defaults, nothing else.
  void SetDefaultValues();
  // Checks the lines of a parameter file and, when all are usable, takes them over (the modes
  // into their Temp companions, the detector flags through their check boxes). The problem
  // ("line 9 (TMissedCenter_Mag) is missing", ...) or "" when taken over.
  std::string TakeParameterLines(const std::vector<std::string>& Lines);
  std::string FileContent() const;

  TParameterSet& P;
  TFormMain& F;
  TDriveSettings& FDrive;
  TLogging& FLogging;
  const TProcessImage& FImage;
  // A rejected file's event-log lines that could not be written, raised once the defaults are in.
  TDeferredErrors FDeferred;
};
