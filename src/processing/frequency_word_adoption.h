#pragma once
// The frequency word after a start from "Parameters.txt": the file does not hold the word, so it
// starts at 0, which the controller must never be asked to take over. The first handled report
// tells the word the controller's DDS runs at; when the console has none of its own yet, that
// word becomes DDS_FrequencyWord: shown, the frequencies recalculated, and one event-log and memo
// line "DDS_FrequencyWord taken from controller: <word>". The controller already runs at it, so
// no take-over request follows (the same bit would invert its half-swing count).

#include "logging/u_logging.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/drive_settings.h"

class TFrequencyWordAdoption {
 public:
  TFrequencyWordAdoption(TParameterSet& Parameters, TFormMain& Form, TDriveSettings& Drive, TLogging& Logging,
                         const TProcessImage& Image)
      : P(Parameters), F(Form), FDrive(Drive), FLogging(Logging), FImage(Image) {}

  // After each handled report; only the first one since the start counts.
  void ReportHandled();

 private:
  TParameterSet& P;
  TFormMain& F;
  TDriveSettings& FDrive;
  TLogging& FLogging;
  const TProcessImage& FImage;
  bool FFirstSeen = false;
};
